// The comments screen's mention entry and the actions of its rows.
#include "SonbrixKit/comments/SBBusyBar.h"
#include "SonbrixKit/comments/SBCommentModel.h"
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/comments/SBCommentsModel.h"
#include "SonbrixKit/comments/SBCommentsViewController.h"
#include "SonbrixKit/comments/SBCommentsViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/people/SBUserMentionViewModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/widgets/SBNotificationBarView.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/AlertAction.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/TextView.h"

#include <QtMath>

using namespace platform::ui;
using platform::reactive::Scheduler;

namespace {
// The key is read as Latin-1, so keys passed here must stay within that character set.
QString actionText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

std::shared_ptr<AlertAction> cancelAction() {
  return AlertAction::make(actionText("Cancel"), AlertAction::Style::Cancel);
}
}  // namespace

// Called when the view model has a new candidate list. The field gets the last word on visibility:
// it is told whether the list has entries and answers whether the candidates should show. The
// reload then makes the table read the new list.
void SBCommentsViewController::mentionsArrived() {
  showMentionsSearch(field_.candidatesArrived(!viewModel_->mentionsResult().isEmpty()));
  mentionTableView_->reloadData();
}

void SBCommentsViewController::showMentionsSearch(bool show) {
  SBMentionField::showCandidates(mentionTableView_, show);
}

// Tracking follows a successful insertion. A null candidate, or one the field refuses, leaves no
// trace in the analytics.
void SBCommentsViewController::handleMentionMatchWithModel(const std::shared_ptr<SBUserMentionViewModel>& candidate) {
  if (!candidate || !field_.insert(candidate)) return;
  SBMentionField::trackMention(*viewModel_->commentsModel()->post(),
                               SBModelServices::signedInUserId(*viewModel_->commentsModel()), *candidate);
}

// The candidate list is closed first, so it does not stay open over a reply whose mention is
// already chosen.
void SBCommentsViewController::handleReplyActionForCommentModel(const SBCommentViewModel& comment) {
  showMentionsSearch(false);
  field_.reply(comment.replyMentionModel());
}

void SBCommentsViewController::updateTextViewHeight() {
  const AttributedString text = commentTextView_->attributedText();
  const double width = commentTextView_->frame().width();
  const double needed = qCeil(text.boundingRect(QSizeF(width, 100000)).height()) + 4 + 16;
  commentViewHeight_ = qMin(qMax(needed, 50.0), view().bounds().height() / 3);
  view().setNeedsLayout();
  view().layoutIfNeeded();
}

void SBCommentsViewController::sbCommentTableViewCellDidSelectReply(SBCommentTableViewCell& cell) {
  if (cell.viewModel()) handleReplyActionForCommentModel(*cell.viewModel());
}

// The caption is shown by the same kind of cell as the comments, so it is told apart by identity:
// the cell must hold the very object the view model keeps as its caption. That choice later
// decides whether the post or the comment is reported.
void SBCommentsViewController::sbCommentTableViewCellDidSelectReport(SBCommentTableViewCell& cell) {
  displayBlockReportCommentAlertForModel(cell.viewModel(), cell.viewModel() == viewModel_->caption());
}

void SBCommentsViewController::sbCommentTableViewCellDidSelectDelete(SBCommentTableViewCell& cell) {
  displayDeleteCommentAlertForModel(cell.viewModel());
}

// Keeps at most one visible comment row with its actions open by closing the others. The cast
// gives null for a cell of another type, and rows outside the comments section are left alone.
void SBCommentsViewController::sbCommentTableViewCellDidOpenEditActions(SBCommentTableViewCell& opened) {
  for (const IndexPath& path : tableView_->indexPathsForVisibleRows()) {
    auto* cell = dynamic_cast<SBCommentTableViewCell*>(tableView_->cellForRow(path));
    if (path.section == CommentsSection && cell && cell != &opened) cell->showCommentEditOptions(false);
  }
}

// Asks first; the deletion itself starts in the callback handed to the notification bar, after the
// person taps Delete. The comment is captured by shared pointer, so it outlives a row that is
// recycled or a list that is replaced while the sheet is open.
void SBCommentsViewController::displayDeleteCommentAlertForModel(const std::shared_ptr<SBCommentViewModel>& comment) {
  if (!comment) return;
  auto sheet = AlertController::make({}, actionText("Are you sure you want to delete this comment?"),
                                     AlertController::Style::ActionSheet);
  // The weak pointer has the base type ViewController, hence the static casts back in the
  // callbacks. A strong pointer here would let a pending alert or request keep the screen alive.
  const std::weak_ptr<ViewController> weak = weak_from_this();
  sheet->addAction(
      AlertAction::make(actionText("Delete"), AlertAction::Style::Destructive, [weak, comment](AlertAction&) {
        const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock());
        if (!self) return;
        self->notificationBarView_->show(actionText("Deleting comment..."), true, [weak, comment] {
          if (const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock())) {
            self->deleteConfirmed(comment);
          }
        });
      }));
  sheet->addAction(cancelAction());
  present(sheet);
}

// A comment someone else deleted meanwhile is gone from the service: its row goes
// too, and the person is told why.
void SBCommentsViewController::deleteConfirmed(const std::shared_ptr<SBCommentViewModel>& comment) {
  const std::weak_ptr<ViewController> weak = weak_from_this();
  // Three outcomes meet here. Success (true, false) removes the row; a comment already gone
  // (false, true) shows the message and removes the row; any other error (false, false) hides the
  // bar and leaves the row in place.
  auto finished = [weak, comment](bool deleted, bool wasGone) {
    const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock());
    if (!self) return;
    self->notificationBarView_->hide();
    if (wasGone) self->tellCommentWasGone();
    if (deleted || wasGone) self->removeComment(comment);
  };
  // Values from the signal are ignored: completion counts as success. Delivery on the main
  // scheduler is needed because the callbacks touch views. An error code means something only
  // within its domain, so both are compared before the comment is taken as gone.
  comment->deleteComment()
      .deliverOn(Scheduler::main())
      .subscribe({{},
                  [finished](const platform::foundation::Error& error) {
                    finished(false, error.domain == SBError::shared().domain() && error.code == SBError::notFoundCode);
                  },
                  [finished] { finished(true, false); }});
}

// The row is looked up again by object identity, since its position may have changed while the
// request ran. If it is no longer listed, nothing happens and the view model's total is not
// lowered. The same index is used for the view model's list, so both lists must keep the same
// order. They shrink before the table is told to delete its row.
void SBCommentsViewController::removeComment(const std::shared_ptr<SBCommentViewModel>& comment) {
  const auto index = comments_.indexOf(comment);
  if (index < 0) return;
  comments_.removeAt(index);
  viewModel_->handleCommentDeleteAtIndex(int(index));
  tableView_->deleteRows({{CommentsSection, int(index)}}, RowAnimation::Right);
}

void SBCommentsViewController::tellCommentWasGone() {
  auto told = AlertController::make({}, actionText("This comment was already deleted."), AlertController::Style::Alert);
  told->addAction(AlertAction::make(actionText("OK"), AlertAction::Style::Cancel));
  present(told);
}

// Without a user the sheet offers just the report and Cancel. Blocking needs a second
// confirmation, reporting does not.
void SBCommentsViewController::displayBlockReportCommentAlertForModel(
    const std::shared_ptr<SBCommentViewModel>& comment, bool caption) {
  if (!comment) return;
  const auto user = comment->userViewModel();
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  if (user) {
    // Read once when the sheet is built, so the button and the question that follows it agree even
    // if the state changes in between.
    const bool blocked = user->isBlocked();
    sheet->addAction(AlertAction::make(
        actionText(blocked ? "Unblock User" : "Block User"), AlertAction::Style::Destructive,
        [weak, comment, blocked](AlertAction&) {
          const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock());
          if (!self) return;
          auto confirm = AlertController::make({},
                                               actionText(blocked ? "Are you sure you want to unblock this user?"
                                                                  : "Are you sure you want to block this user?"),
                                               AlertController::Style::Alert);
          confirm->addAction(
              AlertAction::make(actionText("YES"), AlertAction::Style::Destructive, [weak, comment](AlertAction&) {
                if (const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock())) {
                  self->handleBlockUserFromCommentModel(comment);
                }
              }));
          confirm->addAction(cancelAction());
          self->present(confirm);
        }));
  }
  sheet->addAction(AlertAction::make(
      actionText("Report issue"), AlertAction::Style::Default, [weak, comment, caption](AlertAction&) {
        const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock());
        if (!self) return;
        // A caption belongs to the post, so its report goes through the screen's view model and
        // concerns the whole post.
        if (caption) {
          self->viewModel_->showReportReasonsForPost();
        } else {
          comment->showReportReasons();
        }
      }));
  sheet->addAction(cancelAction());
  present(sheet);
}

// One call serves both directions: blockUser() reports the resulting state, and the message is
// chosen from that value rather than from the state before the request.
void SBCommentsViewController::handleBlockUserFromCommentModel(const std::shared_ptr<SBCommentViewModel>& comment) {
  const auto user = comment->userViewModel();
  if (!user) return;
  const std::weak_ptr<ViewController> weak = weak_from_this();
  // The user is held strongly and the screen weakly: once this callback runs, the request goes out
  // even if the screen has closed, and just the messages are dropped.
  notificationBarView_->show(
      actionText(user->isBlocked() ? "Unblocking user..." : "Blocking user..."), true, [weak, user] {
        user->blockUser()
            .deliverOn(Scheduler::main())
            .subscribe({[weak](const QVariant& blocked) {
                          const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock());
                          if (!self) return;
                          auto told = AlertController::make(
                              {}, actionText(blocked.toBool() ? "User blocked" : "User unblocked"),
                              AlertController::Style::Alert);
                          told->addAction(AlertAction::make(actionText("OK"), AlertAction::Style::Cancel));
                          self->present(told);
                          self->notificationBarView_->hide();
                        },
                        [weak](const auto&) {
                          // On failure the bar goes away without a message.
                          if (const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock())) {
                            self->notificationBarView_->hide();
                          }
                        },
                        {}});
      });
}
