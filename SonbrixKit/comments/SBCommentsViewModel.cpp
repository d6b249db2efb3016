/*
 * Holds the state behind a post's comments screen: the caption row, the loaded comment rows, the
 * total, the text in the field and the mention candidates. Actions run as commands that turn the
 * model's signals into row objects for the screen. Sending a comment does not add its row; the
 * screen must call handleCommentInsertion() with the result, and handleCaptionUpdated() after a
 * saved caption. Those calls also clear the flag raised when sending began. Changes to the
 * comments or caption end in a notification carrying the post's id, so other views of the post can
 * refresh.
 */
#include "SonbrixKit/comments/SBCommentsViewModel.h"

#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/comments/SBCommentModel.h"
#include "SonbrixKit/comments/SBCommentText.h"
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/comments/SBCommentsModel.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostComment.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/people/SBUserMentionModel.h"
#include "SonbrixKit/people/SBUserMentionViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/reactive/Scheduler.h"

using platform::reactive::Command;
using platform::reactive::Signal;
using platform::ui::AttributedString;

namespace {
// The noun follows the count: 1 gives "1 more comment", 4 gives "4 more comments", each noun
// looked up as its own localized string.
QString countText(qint64 count) {
  const QString unit = SBCoreKitConstants::localizedString(count == 1 ? QStringLiteral("more comment")
                                                                      : QStringLiteral("more comments"));
  return QStringLiteral("%1 %2").arg(count).arg(unit);
}

QVariantMap postProperties(const SBMediaPost& post) {
  const QString from = post.requestedFrom();
  return {{QStringLiteral("postId"), post.id},
          {QStringLiteral("ownerId"), post.profileID},
          {QStringLiteral("requestAPI"), from.isEmpty() ? QStringLiteral("Not tracked") : from}};
}
}  // namespace

// The base class is built before commentsModel_, so it receives its copy of the model before the
// pointer is moved from. The body must therefore use commentsModel_ and not the parameter.
SBCommentsViewModel::SBCommentsViewModel(std::shared_ptr<SBCommentsModel> model,
                                         std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, viewManager), commentsModel_(std::move(model)) {
  caption_ = std::make_shared<SBCommentViewModel>(commentsModel_->caption(), viewManager);
  takeModelComments();
}

// Rebuilds the rows from the model. They are new objects even for comments that were shown before,
// so a row pointer kept from earlier no longer matches anything in the list.
void SBCommentsViewModel::takeModelComments() {
  comments_.clear();
  for (const auto& comment : commentsModel_->comments()) {
    comments_ << std::make_shared<SBCommentViewModel>(comment, viewManager());
  }
  totalComments_ = commentsModel_->totalComments();
  viewMore_ = totalComments_ >= 1 ? countText(totalComments_) : QString();
}

// The rows are replaced as the value passes through, before a subscriber further down receives it,
// so the subscriber can read the new list at once. An error passes by this step and leaves the old
// rows.
Signal SBCommentsViewModel::reload() {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  return commentsModel_->reload().doNext([weak](const QVariant&) {
    if (const auto self = std::static_pointer_cast<SBCommentsViewModel>(weak.lock())) {
      self->takeModelComments();
      self->postUpdated({});
    }
  });
}

std::shared_ptr<SBBaseViewModel> SBCommentsViewModel::captionRow() const { return caption_; }

// An invalid variant stands for no text at all, which is distinct from an empty string and comes
// back as nullopt.
std::optional<AttributedString> SBCommentsViewModel::commentAttributedString() const {
  const QVariant value = commentAttributedString_.value();
  if (!value.isValid()) return std::nullopt;
  return value.value<AttributedString>();
}

void SBCommentsViewModel::setCommentAttributedString(std::optional<AttributedString> text) {
  commentAttributedString_.setValue(text ? QVariant::fromValue(*text) : QVariant());
}

// Made on first use, because weak_from_this() gives an empty pointer inside the constructor. The
// command is kept by this object, so capturing a strong pointer in it would form a cycle and
// neither would be freed.
Command SBCommentsViewModel::commentCommand() {
  if (!commentCommand_) {
    const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
    commentCommand_ = Command([weak](const QVariant&) {
      const auto self = std::static_pointer_cast<SBCommentsViewModel>(weak.lock());
      return self ? self->postComment() : Signal::empty();
    });
  }
  return *commentCommand_;
}

// Sends the typed text and yields the new row, or nothing when there is no text or the user is not
// registered. In those cases the field keeps its content, so a person sent to sign in still finds
// the text there.
Signal SBCommentsViewModel::postComment() {
  const auto typed = commentAttributedString();
  if (!typed || typed->isEmpty()) return Signal::empty();
  if (!SBModelServices::userIsRegistered(*commentsModel_)) {
    viewManager()->presentViewModel(
        std::make_shared<SBAuthenticationViewModel>(commentsModel_->authentication(), viewManager()));
    return Signal::empty();
  }
  // Stays raised while the comment is on its way; handleCommentInsertion() lowers it on success
  // and the error handler below on failure.
  addedNewComment_.setValue(true);
  const SBMediaPost& post = *commentsModel_->post();
  QVariantMap properties = postProperties(post);
  properties.insert(QStringLiteral("postIsPromoted"), post.promoted);
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Commented post"), properties);
  // Mentions are rewritten in a copy. The original stays in typed, with names as the person wrote
  // them, for the error handler to restore.
  AttributedString sent = *typed;
  SBCommentText::rewriteMentions(sent);
  // Cleared before the request starts, so the field is free for the next comment while this one is
  // sent.
  setCommentAttributedString(std::nullopt);
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  const auto sessionModel = commentsModel_->sessionModel();
  return commentsModel_->comment(sent.string())
      .map([weak, sessionModel](const QVariant& value) -> QVariant {
        const auto self = std::static_pointer_cast<SBCommentsViewModel>(weak.lock());
        const auto record = value.value<std::shared_ptr<SBMediaPostComment>>();
        // An invalid value goes on when this object is gone or the reply holds no record, so a
        // subscriber must check before using it as a row.
        if (!self || !record) return {};
        auto comment = std::make_shared<SBCommentModel>(*record, sessionModel);
        comment->setPost(self->commentsModel_->post());
        return QVariant::fromValue(std::make_shared<SBCommentViewModel>(comment, self->viewManager()));
      })
      .doError([weak, typed](const platform::foundation::Error&) {
        // What was typed is not lost: it goes back into the field.
        if (const auto self = std::static_pointer_cast<SBCommentsViewModel>(weak.lock())) {
          self->addedNewComment_.setValue(false);
          // Restored just when the field holds nothing: if the person has begun another comment
          // since, that newer text wins.
          if (!self->commentAttributedString()) self->setCommentAttributedString(typed);
        }
      });
}

Command SBCommentsViewModel::updateCaptionCommand() {
  if (!updateCaptionCommand_) {
    const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
    updateCaptionCommand_ = Command([weak](const QVariant&) {
      const auto self = std::static_pointer_cast<SBCommentsViewModel>(weak.lock());
      return self ? self->saveCaption() : Signal::empty();
    });
  }
  return *updateCaptionCommand_;
}

// Saves the field's text as the caption. Unchanged text ends at once without a request, a value or
// the busy flag. Missing or empty text is a valid edit: it saves an empty caption.
Signal SBCommentsViewModel::saveCaption() {
  const auto typed = commentAttributedString();
  if (typed && *typed == caption_->comment()) return Signal::empty();
  addedNewComment_.setValue(true);
  // Cleared up front, so mentions from an earlier attempt cannot be attached to this caption,
  // above all when it is empty and nothing below refills the list.
  updatedCaptionMentions_.clear();
  QString caption;
  if (typed && !typed->isEmpty()) {
    QXAAnalytics::trackEvent(QStringLiteral("[SB]UpdateCaption post"), postProperties(*commentsModel_->post()));
    AttributedString rewritten = *typed;
    SBCommentText::rewriteMentions(rewritten, &updatedCaptionMentions_);
    setCommentAttributedString(rewritten);
    caption = rewritten.string();
  }
  // Kept with the mentions until handleCaptionUpdated() writes both into the post.
  updatedCaptionString_ = caption;
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  return commentsModel_->updateCaption(caption)
      .map([](const QVariant&) { return QVariant(captionUpdatedValue); })
      .doError([weak, typed](const platform::foundation::Error&) {
        if (const auto self = std::static_pointer_cast<SBCommentsViewModel>(weak.lock())) {
          self->addedNewComment_.setValue(false);
          // The caption as the user wrote it, names and not ids, for another try.
          self->setCommentAttributedString(typed);
        }
      });
}

Command SBCommentsViewModel::loadMoreCommand() {
  if (!loadMoreCommand_) {
    const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
    // The command's input is the cursor to load from; an invalid variant becomes nullopt, a
    // request without a cursor.
    loadMoreCommand_ = Command([weak](const QVariant& after) {
      const auto self = std::static_pointer_cast<SBCommentsViewModel>(weak.lock());
      if (!self) return Signal::empty();
      return self->nextAfter(after.isValid() ? std::optional<qint64>(after.toLongLong()) : std::nullopt);
    });
  }
  return *loadMoreCommand_;
}

// Loads a page of comments, puts its rows into the list and passes on the page with rows in place
// of models. A value that is not a page goes through untouched.
Signal SBCommentsViewModel::nextAfter(std::optional<qint64> after) {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  return commentsModel_->nextAfter(after).map([weak](const QVariant& value) {
    const auto self = std::static_pointer_cast<SBCommentsViewModel>(weak.lock());
    const auto page = value.value<std::shared_ptr<SBPagination>>();
    if (!self || !page) return value;
    Rows rows;
    QVariantList data;
    for (const QVariant& item : page->data) {
      auto row =
          std::make_shared<SBCommentViewModel>(item.value<std::shared_ptr<SBCommentModel>>(), self->viewManager());
      rows << row;
      data << QVariant::fromValue(row);
    }
    // The page holds older comments, so it goes in front: a page of c1, c2 before c3, c4 gives c1,
    // c2, c3, c4. Appending it would break the oldest-first order that deletion by index relies
    // on.
    self->comments_ = rows + self->comments_;
    // The page is copied before its data is replaced, so whoever else holds the original still
    // finds comment models in it.
    auto mapped = std::make_shared<SBPagination>(*page);
    mapped->data = data;
    return QVariant::fromValue(mapped);
  });
}

// The text counts all comments but two: a total of 5 gives "3 more comments", 3 gives "1 more
// comment". At 2 or fewer the former text stays, so a caller that wants it gone must clear it.
void SBCommentsViewModel::updateViewMore(qint64 count) { viewMore_ = count > 2 ? countText(count - 2) : viewMore_; }

// A new comment is the latest, so it goes to the end of the list. With 4 comments before, the
// total becomes 5 and the text "3 more comments".
void SBCommentsViewModel::handleCommentInsertion(const std::shared_ptr<SBCommentViewModel>& comment) {
  comments_ << comment;
  ++totalComments_;
  updateViewMore(totalComments_);
  addedNewComment_.setValue(false);
  postUpdated({});
}

// The total covers comments not loaded yet, so it is kept apart from the list's size, and it never
// drops below 0. Going from 5 to 4 gives "2 more comments"; going from 3 to 2 clears the text,
// since updateViewMore() would keep the old one.
void SBCommentsViewModel::handleCommentDeleteAtIndex(int index) {
  if (index >= 0 && index < comments_.size()) comments_.removeAt(index);
  if (totalComments_ > 0) --totalComments_;
  if (totalComments_ < 3) {
    viewMore_.clear();
  } else {
    updateViewMore(totalComments_);
  }
  postUpdated({});
}

// To be called after saveCaption() succeeds. The post is updated first, because reloadCaption() is
// meant to pick up the new text, and the mentions are cleared after the post has received them.
void SBCommentsViewModel::handleCaptionUpdated() {
  const auto typed = commentAttributedString();
  commentsModel_->post()->updateCaptionWithLegacyString(typed ? typed->string() : QString(), updatedCaptionString_,
                                                        updatedCaptionMentions_);
  commentsModel_->reloadCaption();
  updatedCaptionMentions_.clear();
  addedNewComment_.setValue(false);
  // The extra key lets observers tell a new caption from a change in the comments.
  postUpdated({{SBFeedViewController::feedPostNewCaptionKey, QStringLiteral("YES")}});
}

void SBCommentsViewModel::postUpdated(const QVariantMap& extra) {
  QVariantMap userInfo{{SBFeedPostModel::feedPostIdKey, commentsModel_->post()->id}};
  // Entries in extra replace those with the same key, so passing the post id key would override
  // the id set above.
  userInfo.insert(extra);
  // Posted in a later turn of the main queue, so observers run after the calling method has
  // finished its changes. The map is captured by value and needs nothing from this object by then.
  platform::foundation::DispatchQueue::main().async([userInfo] {
    platform::foundation::NotificationCenter::defaultCenter().post(SBFeedViewController::feedPostUpdatedNotification,
                                                                   nullptr, userInfo);
  });
}

// Must run before searched candidates can reach the screen, as it links the model's results to
// this object's. The flag makes repeated calls harmless: a second subscription would publish each
// result twice.
void SBCommentsViewModel::prepareMentionMatching() {
  if (preppedMentions_) return;
  preppedMentions_ = true;
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  // The first value delivered is skipped, so candidates are published from the second one on.
  mentionBinding_ = commentsModel_->mentionsResult().skip(1).subscribeNext([weak](const QVariant& value) {
    const auto self = std::static_pointer_cast<SBCommentsViewModel>(weak.lock());
    if (!self) return;
    Candidates candidates;
    for (const auto& user : value.value<SBCommentsModel::MentionModels>()) {
      candidates << std::make_shared<SBUserMentionViewModel>(user, self->viewManager());
    }
    self->mentionsResult_.setValue(QVariant::fromValue(candidates));
  });
}

void SBCommentsViewModel::resetMentionMatching() { mentionsResult_.setValue({}); }

// No text offers the people already tied to the post, at once and without a search. Text such as
// "an" goes to the model, and its results arrive later through the binding made in
// prepareMentionMatching(). An empty string changes nothing, so the candidates shown stay.
void SBCommentsViewModel::mentionMatch(const std::optional<QString>& text) {
  if (!text) return mentionsResult_.setValue(QVariant::fromValue(availablePostUsersMentionModel()));
  if (!text->isEmpty()) commentsModel_->setMentionSearchText(*text);
}

SBCommentsViewModel::Candidates SBCommentsViewModel::mentionsResult() const {
  return mentionsResult_.get<Candidates>();
}

std::shared_ptr<SBUserMentionViewModel> SBCommentsViewModel::candidate(
    std::shared_ptr<SBMediaPostCommentMention> record) const {
  return std::make_shared<SBUserMentionViewModel>(
      std::make_shared<SBUserMentionModel>(std::move(record), commentsModel_->sessionModel()), viewManager());
}

// Lists the post's owner, then its collaborators, then people mentioned in it. With owner A,
// collaborators A, B and the signed-in user, and mentions B and C, the result is A, B, C: the
// second A matches the owner, the signed-in user is passed over, and the second B is already
// listed.
SBCommentsViewModel::Candidates SBCommentsViewModel::availablePostUsersMentionModel() const {
  const SBMediaPost& post = *commentsModel_->post();
  const QString me = SBModelServices::signedInUserId(*commentsModel_);
  Candidates candidates;
  QStringList listed;
  auto add = [&](const QString& id, const QString& name, const QUrl& picture) {
    auto record = std::make_shared<SBMediaPostCommentMention>();
    record->setUserID(id);
    record->setUsername(name);
    record->setThumbnailUrl(picture);
    candidates << candidate(record);
    listed << id;
  };
  if (me != post.profileID) add(post.profileID, post.username(), post.userProfileImageURL());
  for (const auto& collaborator : post.collaborators) {
    if (!collaborator || collaborator->profileID == me || collaborator->profileID == post.profileID) continue;
    add(collaborator->profileID, collaborator->username, collaborator->profileImageUrl);
  }
  // Each added id joins the list at once, so this check also catches a person mentioned twice.
  for (const auto& mention : post.mentions) {
    if (mention && !listed.contains(mention->userID()))
      add(mention->userID(), mention->username(), mention->thumbnailUrl());
  }
  return candidates;
}

// Does nothing when there is no feed post model to report. The report type is set before the
// screen is presented, so it is in place when the reasons show.
void SBCommentsViewModel::showReportReasonsForPost() {
  const auto post = feedPostModel();
  if (!post) return;
  auto reasons = std::make_shared<SBReportReasonsViewModel>(
      SBReportReasonsModel::forFeedPost(post, commentsModel_->sessionModel()), viewManager());
  reasons->setReportType(postReportType);
  viewManager()->presentViewModel(reasons);
}
