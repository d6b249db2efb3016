/*
 * Runs the comments screen: a table with the caption, a load-more row and the comments, a table of
 * mention matches in the same place, and an input bar below. comments_ and after_ are the screen's
 * own copies of the rows and cursor, changed together with the table updates that show them.
 * viewDidLoad fills them, connects the tables, subscribes to the view model and then starts a
 * reload. From there, changes come in through the subscriptions, the table and scroll callbacks,
 * and the keyboard notices.
 */
#include "SonbrixKit/comments/SBCommentsViewController.h"

#include "SonbrixKit/comments/SBBusyBar.h"
#include "SonbrixKit/comments/SBCommentLoadMoreTableViewCell.h"
#include "SonbrixKit/comments/SBCommentModel.h"
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/comments/SBCommentsModel.h"
#include "SonbrixKit/comments/SBCommentsViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/feed/SBLaidOutView.h"
#include "SonbrixKit/people/SBUserMentionMatchCell.h"
#include "SonbrixKit/people/SBUserMentionViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBNotificationBarView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/AlertAction.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/controls/TextView.h"

using namespace platform::ui;
using platform::reactive::Scheduler;
using Rows = QList<std::shared_ptr<SBCommentViewModel>>;

namespace {
QString screenText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }
}  // namespace

std::shared_ptr<SBCommentsViewController> SBCommentsViewController::create(
    std::shared_ptr<SBCommentsViewModel> viewModel) {
  // The object must be held by a shared_ptr, since weak_from_this() in the subscriptions would
  // otherwise give an empty pointer and their handlers would do nothing.
  return std::shared_ptr<SBCommentsViewController>(new SBCommentsViewController(std::move(viewModel)));
}

// The three callbacks given to field_ pass on a mention query, close the match list, and store the
// changed text before the height is worked out again. They use a bare `this`, which holds because
// field_ is a member and goes with the controller.
SBCommentsViewController::SBCommentsViewController(std::shared_ptr<SBCommentsViewModel> viewModel)
    : viewModel_(std::move(viewModel)),
      field_(commentLimit, true,
             {[this](const std::optional<QString>& query) { viewModel_->mentionMatch(query); },
              [this] { showMentionsSearch(false); },
              [this](const AttributedString& text) {
                viewModel_->setCommentAttributedString(text);
                updateTextViewHeight();
              }}) {
  setTitle(screenText("Comments"));
  // The view model comes from outside and may carry a mention match from earlier, so it is reset
  // before this screen subscribes to it.
  viewModel_->resetMentionMatching();
  shouldShowKeyboard_ = viewModel_->shouldShowKeyboard();
}

SBCommentsViewController::~SBCommentsViewController() {
  // The repeating ticker calls back through a bare `this`, so it must stop here in case the
  // controller goes without viewWillDisappear.
  if (ageTicker_) ageTicker_->invalidate();
}

void SBCommentsViewController::loadView() {
  auto root = std::make_shared<SBLaidOutView>(QRectF(0, 0, 375, 667), [this] { layout(); });
  root->setBackgroundColor(Qt::white);
  setView(std::move(root));
}

void SBCommentsViewController::viewDidLoad() {
  tableView_ = std::make_shared<TableView>();
  tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  // cellForRow dequeues by these identifiers and casts the result without a check, so an
  // identifier must stay paired with its cell class.
  tableView_->registerCellClass(SBCommentTableViewCell::reuseIdentifier(),
                                [](const QString& id) { return std::make_shared<SBCommentTableViewCell>(id); });
  tableView_->registerCellClass(SBCommentLoadMoreTableViewCell::reuseIdentifier(),
                                [](const QString& id) { return std::make_shared<SBCommentLoadMoreTableViewCell>(id); });
  refreshControl_ = std::make_shared<RefreshControl>();
  refreshControl_->setTintColor(sbFeedBlueColor());
  refreshControl_->addAction(ValueChanged, [this](Control&) { reloadComments(); });
  tableView_->addSubview(refreshControl_);
  mentionTableView_ = std::make_shared<TableView>();
  mentionTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  mentionTableView_->registerCellClass(SBUserMentionMatchCell::reuseIdentifier(),
                                       [](const QString& id) { return std::make_shared<SBUserMentionMatchCell>(id); });
  mentionTableView_->setHidden(true);
  mentionTableView_->setAlpha(0);
  inputBar_ = std::make_shared<View>();
  inputBar_->setBackgroundColor(sbRowActionColor());
  commentTextView_ = std::make_shared<TextView>();
  commentTextView_->setAccessibilityIdentifier(QStringLiteral("commentTextView"));
  field_.attach(*commentTextView_);
  commentButton_ = std::make_shared<Button>();
  commentButton_->setTitle(screenText("Send"));
  commentButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  commentButton_->setBackgroundColor(sbFeedBlueColor());
  commentButton_->layer().setCornerRadius(4);
  commentButton_->addAction(TouchUpInside, [this](Control&) { viewModel_->commentCommand().execute(); });
  inputBar_->addSubview(commentTextView_);
  inputBar_->addSubview(commentButton_);
  notificationBarView_ = std::make_shared<SBNotificationBarView>();
  // Later subviews lie on top: the match list covers the comments, and the notification bar is
  // drawn over both.
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{tableView_, mentionTableView_, inputBar_, notificationBarView_}) {
    this->view().addSubview(view);
  }
  viewModel_->prepareMentionMatching();
  // The rows and cursor are in place before the tables get their data source, so the first counts
  // asked for are already right.
  comments_ = viewModel_->comments();
  after_ = viewModel_->commentsModel()->after();
  // Both tables report to this object, which is why the data source and delegate methods first
  // compare the table they are given.
  for (TableView* table : {tableView_.get(), mentionTableView_.get()}) {
    table->setDataSource(this);
    table->setDelegate(this);
    table->setScrollDelegate(this);
  }
  observeViewModel();
  // The thread the post's row carried may be older than the service's.
  reloadComments();
}

// Serves both the pull gesture and the first load. New rows are shown as the value arrives, and
// the spinner ends with the signal. After an error the rows stay as they were.
void SBCommentsViewController::reloadComments() {
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto finished = [weak] {
    if (const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock())) {
      self->refreshControl_->endRefreshing();
    }
  };
  observations_.emplace_back(
      viewModel_->reload()
          .deliverOn(Scheduler::main())
          .subscribe({[weak](const QVariant&) {
                        if (const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock())) {
                          self->commentsReloaded();
                        }
                      },
                      [finished](const platform::foundation::Error& error) {
                        // An error ends the signal without a completion, so the spinner has to be
                        // stopped on this path too.
                        finished();
                        SBLog("ERROR", QStringLiteral("Failed to fetch comments %1").arg(error.description()));
                      },
                      finished}));
}

void SBCommentsViewController::commentsReloaded() {
  // Both copies are replaced before reloadData(), which makes the table ask for its counts again.
  // Keeping the old cursor would make the next load continue from a place that no longer fits the
  // list.
  comments_ = viewModel_->comments();
  after_ = viewModel_->commentsModel()->after();
  tableView_->reloadData();
  showLatestComment();
}

void SBCommentsViewController::observeViewModel() {
  const std::weak_ptr<ViewController> weak = weak_from_this();
  // Wraps a handler so that it runs while the controller is alive and receives it by reference.
  // The lambdas below therefore capture nothing and cannot keep the screen alive.
  auto with = [weak](auto work) {
    return [weak, work](const QVariant& value) {
      if (const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock())) work(*self, value);
    };
  };
  const auto main = Scheduler::main();
  // The first value is the result held at the time of subscribing, not the answer to a search made
  // here, so it is skipped.
  observations_.emplace_back(viewModel_->mentionsResultSignal().skip(1).deliverOn(main).subscribeNext(
      with([](SBCommentsViewController& self, const QVariant&) { self.mentionsArrived(); })));
  observations_.emplace_back(viewModel_->commentAttributedStringSignal().deliverOn(main).subscribeNext(
      with([](SBCommentsViewController& self, const QVariant&) {
        // The field empties when the model's text went, judged by the model now: a value
        // still queued for this loop can be older than what was typed since.
        if (self.viewModel_->commentAttributedString()) return;
        self.field_.show({});
        self.updateTextViewHeight();
      })));
  observations_.emplace_back(
      showNotificationBarWhile(notificationBarView_, viewModel_->addedNewComment(), screenText("Adding comment...")));
  const auto command = viewModel_->commentCommand();
  // Each run of the command sends a signal of its own, and switchToLatest follows the newest one
  // for the created row. Failures are taken from errors() below.
  observations_.emplace_back(command.executionSignals().switchToLatest().deliverOn(main).subscribeNext(
      with([](SBCommentsViewController& self, const QVariant& row) {
        if (const auto comment = row.value<std::shared_ptr<SBCommentViewModel>>()) self.commentArrived(comment);
      })));
  observations_.emplace_back(
      command.errors().deliverOn(main).subscribeNext(with([](SBCommentsViewController& self, const QVariant& error) {
        self.commentFailed(error.value<platform::foundation::Error>());
      })));
  // The button follows the command's state, so it cannot be tapped while the command would refuse
  // to run.
  observations_.emplace_back(command.enabled().deliverOn(main).subscribeNext(
      with([](SBCommentsViewController& self, const QVariant& on) { self.commentButton_->setEnabled(on.toBool()); })));
}

void SBCommentsViewController::viewWillAppear(bool) {
  registerForKeyboardNotifications();
  // The ticker was stopped while the screen was away, so the ages are brought up to date at once
  // and not a second later.
  showAges();
  // Guards against a second ticker when this is called twice without viewWillDisappear in between.
  if (ageTicker_) return;
  // Each tick that changes no age changes nothing shown, so it draws nothing.
  ageTicker_ = platform::foundation::Timer::scheduled(1, true, [this] { showAges(); });
  ageTicker_->markAsBackgroundPoll();
}

void SBCommentsViewController::viewDidAppear(bool) {
  // Applies to the first appearance alone, so coming back from a pushed screen keeps the scroll
  // position and does not raise the keyboard again.
  if (!isFirstCommentLoad_) return;
  if (shouldShowKeyboard_) commentTextView_->becomeFirstResponder();
  // Must run before shouldShowKeyboard_ is cleared, because showLatestComment() passes that flag
  // on as the choice to animate.
  showLatestComment();
  shouldShowKeyboard_ = false;
  // Cleared in the view model as well, since a later controller made with it would read the flag
  // in its constructor.
  viewModel_->setShouldShowKeyboard(false);
  isFirstCommentLoad_ = false;
}

void SBCommentsViewController::viewWillDisappear(bool) {
  unRegisterForKeyboardNotifications();
  if (ageTicker_) ageTicker_->invalidate();
  // Emptied as well as stopped, because viewWillAppear starts a new ticker when this pointer is
  // empty.
  ageTicker_.reset();
}

void SBCommentsViewController::showAges() {
  for (const IndexPath& shown : tableView_->indexPathsForVisibleRows()) {
    // The cast leaves out the load-more row, which shows no age.
    if (auto* row = dynamic_cast<SBCommentTableViewCell*>(tableView_->cellForRow(shown))) row->showAge();
  }
}

void SBCommentsViewController::layout() {
  const QRectF bounds = view().bounds();
  // The input bar sits on top of the keyboard and the tables take what is left above it. With a
  // height of 667, a bar of 50 and no keyboard, the bar starts at 617; a keyboard of 216 moves it
  // to 401.
  const double inputTop = bounds.height() - keyboardHeight_ - commentViewHeight_;
  tableView_->setFrame(QRectF(0, 0, bounds.width(), inputTop));
  mentionTableView_->setFrame(QRectF(0, 0, bounds.width(), inputTop));
  inputBar_->setFrame(QRectF(0, inputTop, bounds.width(), commentViewHeight_));
  // At a width of 375 the text field spans 8 to 295 and the button 303 to 367, which leaves gaps
  // of 8. The field grows with the bar, while the button keeps its height of 34 and stays centred.
  commentTextView_->setFrame(QRectF(8, 8, bounds.width() - 88, commentViewHeight_ - 16));
  commentButton_->setFrame(QRectF(bounds.width() - 72, (commentViewHeight_ - 34) / 2, 64, 34));
  notificationBarView_->setShownFrame(QRectF(0, 0, bounds.width(), SBNotificationBarView::height));
}

// Scrolls to the last comment, or to the caption when there are no comments. The checks matter
// because the target row has to exist; with neither, nothing moves.
void SBCommentsViewController::showLatestComment() {
  if (!comments_.isEmpty()) {
    tableView_->scrollToRow({CommentsSection, int(comments_.size()) - 1}, TableView::ScrollPosition::Bottom,
                            shouldShowKeyboard_);
  } else if (!viewModel_->caption()->comment().isEmpty()) {
    tableView_->scrollToRow({CaptionSection, 0}, TableView::ScrollPosition::Bottom, shouldShowKeyboard_);
  }
}

int SBCommentsViewController::numberOfSections(TableView& tableView) { return &tableView == tableView_.get() ? 3 : 1; }

// These counts must agree with the rows inserted and deleted in the batch updates below, so a
// change here has to be matched there.
int SBCommentsViewController::numberOfRows(TableView& tableView, int section) {
  if (&tableView == mentionTableView_.get()) return int(viewModel_->mentionsResult().size());
  switch (section) {
    case CaptionSection:
      return viewModel_->caption()->comment().isEmpty() ? 0 : 1;
    case LoadMoreSection:
      return hasMore() ? 1 : 0;
    default:
      return int(comments_.size());
  }
}

void SBCommentsViewController::configureActions(SBCommentTableViewCell& cell, const SBCommentViewModel& row,
                                                bool caption) const {
  const QString me = SBModelServices::signedInUserId(*viewModel_->commentsModel());
  // The check for an empty id keeps a signed-out user from counting as the owner of a post whose
  // profile id is empty too.
  const bool ownsPost = !me.isEmpty() && me == viewModel_->commentsModel()->post()->profileID;
  const auto& author = row.commentModel()->user();
  const bool wroteIt = !me.isEmpty() && author && author->profileId() == me;
  // Ownership is judged by the post for the caption and by the author for a comment. On my own
  // post, another user's comment offers reply, report and delete. My comment on another's post
  // offers delete but neither reply nor report, and my own caption hides all four buttons.
  const bool others = caption ? !ownsPost : !wroteIt;
  cell.replyCommentButton().setHidden(!others);
  cell.reportCommentButton().setHidden(!others);
  cell.deleteCommentButton().setHidden(caption || !(wroteIt || ownsPost));
  cell.moreOptionsButton().setHidden(caption && ownsPost);
}

std::shared_ptr<TableViewCell> SBCommentsViewController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  if (&tableView == mentionTableView_.get()) {
    auto cell = std::static_pointer_cast<SBUserMentionMatchCell>(
        tableView.dequeueReusableCell(SBUserMentionMatchCell::reuseIdentifier()));
    // value() gives a null model for a row past the end, so a result list that has become shorter
    // is not read out of bounds.
    cell->setMentionViewModel(viewModel_->mentionsResult().value(indexPath.row));
    return cell;
  }
  if (indexPath.section == LoadMoreSection) {
    return tableView.dequeueReusableCell(SBCommentLoadMoreTableViewCell::reuseIdentifier());
  }
  auto cell = std::static_pointer_cast<SBCommentTableViewCell>(
      tableView.dequeueReusableCell(SBCommentTableViewCell::reuseIdentifier()));
  const bool caption = indexPath.section == CaptionSection;
  const auto row = caption ? viewModel_->caption() : comments_.value(indexPath.row);
  // The cell may have served another row before, so its content, buttons and constraints are all
  // set again here.
  cell->setViewModel(row);
  cell->setCommentDelegate(this);
  configureActions(*cell, *row, caption);
  cell->resetConstraintsForScroll();
  cell->applyAccessibilityOptions();
  return cell;
}

double SBCommentsViewController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  if (&tableView == mentionTableView_.get()) return SBUserMentionMatchCell::heightInFrame({}, {});
  if (indexPath.section == LoadMoreSection) return SBCommentLoadMoreTableViewCell::rowHeight;
  // Picks the row in the same way as cellForRow, so that the height belongs to the text being
  // drawn. A missing row gets no height.
  const auto row = indexPath.section == CaptionSection ? viewModel_->caption() : comments_.value(indexPath.row);
  return row ? SBCommentTableViewCell::heightInFrame(tableView.frame(), *row) : 0;
}

void SBCommentsViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  if (&tableView == mentionTableView_.get()) {
    handleMentionMatchWithModel(viewModel_->mentionsResult().value(indexPath.row));
    tableView.deselectRow(indexPath, true);
    return;
  }
  if (indexPath.section == LoadMoreSection) {
    if (hasMore()) loadMore();
  } else if (auto* cell = dynamic_cast<SBCommentTableViewCell*>(tableView.cellForRow(indexPath))) {
    cell->checkShouldDisplayCommentEditOptions();
  }
  tableView.deselectRow(indexPath, true);
}

// Asks for the page after after_ and puts it in front of the rows already shown. On failure the
// rows and the cursor stay as they are, so the same page can be asked for again.
void SBCommentsViewController::loadMore() {
  auto* row = dynamic_cast<SBCommentLoadMoreTableViewCell*>(tableView_->cellForRow({LoadMoreSection, 0}));
  if (row) row->setLoading(true);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  // The cell is looked up again at the end, because the one found above may have been scrolled
  // away or reused by then. No cell means there is no spinner to stop.
  auto finished = [weak] {
    const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock());
    auto* cell = self
                     ? dynamic_cast<SBCommentLoadMoreTableViewCell*>(self->tableView_->cellForRow({LoadMoreSection, 0}))
                     : nullptr;
    if (cell) cell->setLoading(false);
  };
  viewModel_->loadMoreCommand()
      .execute(after_ ? QVariant(*after_) : QVariant())
      .deliverOn(Scheduler::main())
      .subscribe({[weak, finished](const QVariant& value) {
                    // Comes before the insertion, which may delete the load-more row and leave no
                    // cell to reset.
                    finished();
                    const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock());
                    const auto page = value.value<std::shared_ptr<SBPagination>>();
                    if (!self || !page) return;
                    // The cursor moves on first, because insertComments() asks hasMore() whether
                    // the load-more row stays.
                    self->after_ = page->after;
                    Rows rows;
                    for (const QVariant& item : page->data) rows << item.value<std::shared_ptr<SBCommentViewModel>>();
                    self->insertComments(rows);
                  },
                  [finished](const platform::foundation::Error& error) {
                    finished();
                    SBLog("ERROR", QStringLiteral("Failed to fetch comments %1").arg(error.description()));
                  },
                  {}});
}

// Puts a page of older comments, oldest first, ahead of the present ones. With 10 new rows and 25
// old ones, rows 0 to 9 are inserted and the former row 0 becomes row 10.
void SBCommentsViewController::insertComments(const Rows& page) {
  tableView_->performBatchUpdates([&] {
    // The list changes inside the update block, so the table goes from the old count to the new
    // one together with the insertions.
    comments_ = page + comments_;
    std::vector<IndexPath> inserted;
    for (int row = 0; row < page.size(); ++row) inserted.push_back({CommentsSection, row});
    tableView_->insertRows(inserted, RowAnimation::Top);
    // Takes that section from one row to none, in line with what numberOfRows answers from now on.
    if (!hasMore()) tableView_->deleteRows({{LoadMoreSection, 0}}, RowAnimation::Right);
  });
  if (page.isEmpty()) return;
  const std::weak_ptr<ViewController> weak = weak_from_this();
  // The last row of the new page is the one just above the comment that used to be first, so the
  // reader lands where the old list began.
  const int newest = int(page.size()) - 1;
  // Queued on the main queue so that the scroll runs after this update has returned; the weak
  // pointer covers a screen closed in the meantime.
  platform::foundation::DispatchQueue::main().async([weak, newest] {
    if (const auto self = std::static_pointer_cast<SBCommentsViewController>(weak.lock())) {
      self->tableView_->scrollToRow({CommentsSection, newest}, TableView::ScrollPosition::Bottom, true);
    }
  });
}

// Adds the comment just sent at the end. The screen's list and the view model both take it inside
// the same update, so the two do not drift apart.
void SBCommentsViewController::commentArrived(const std::shared_ptr<SBCommentViewModel>& comment) {
  tableView_->performBatchUpdates([&] {
    comments_ << comment;
    viewModel_->handleCommentInsertion(comment);
    // The list has already grown, so size minus one is the new row: with three comments before, it
    // is row 3.
    tableView_->insertRows({{CommentsSection, int(comments_.size()) - 1}}, RowAnimation::Left);
  });
  // Stands outside the update, since the row can be scrolled to once it has been inserted.
  tableView_->scrollToRow({CommentsSection, int(comments_.size()) - 1}, TableView::ScrollPosition::Bottom, true);
}

void SBCommentsViewController::commentFailed(const platform::foundation::Error& error) {
  // The view model put the text back; the field shows it again.
  if (const auto text = viewModel_->commentAttributedString()) field_.show(*text);
  // The restored text may need more room than the emptied field did.
  updateTextViewHeight();
  // A refusal the service explained is said in its words: sending again would meet it again.
  const auto refusal = SBError::refusalMessage(error);
  auto alert =
      AlertController::make({}, refusal ? *refusal : screenText("Your comment could not be sent. Please try again."),
                            AlertController::Style::Alert);
  alert->addAction(AlertAction::make(screenText("OK"), AlertAction::Style::Cancel));
  present(alert);
}

void SBCommentsViewController::present(std::shared_ptr<AlertController> alert) {
  ViewController::present(std::move(alert), true);
}

void SBCommentsViewController::scrollViewWillBeginDragging(ScrollView&) {
  // Both tables report their drags here, so dragging the match list puts the keyboard away as
  // well.
  if (commentTextView_->isEditing()) commentTextView_->resignFirstResponder();
}

// The layout is forced at once after the height is stored, because showLatestComment() has to
// scroll a table that already has its shortened frame. Scrolling first would leave the last
// comment behind the keyboard.
void SBCommentsViewController::keyboardWillShow(const Notification& notification) {
  SBBaseViewController::keyboardWillShow(notification);
  keyboardHeight_ = Keyboard::coveredHeight(notification, view(), view());
  view().setNeedsLayout();
  view().layoutIfNeeded();
  showLatestComment();
}

void SBCommentsViewController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  // With the height back at zero the layout drops the input bar to the bottom; the list is not
  // scrolled here, so the reader keeps their place.
  keyboardHeight_ = 0;
  view().setNeedsLayout();
  view().layoutIfNeeded();
}
