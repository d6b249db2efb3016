/*
 * Holds a post's caption, comments, paging cursor and count, and fetches more through the
 * session's manager. The constructor and reload() fill the list from the post record, while
 * nextAfter() moves the cursor and returns a page of models without adding them to the list, so
 * joining the pages is the caller's work. Without a manager the requests answer an error signal.
 * The paging and reload callbacks hold the model weakly, so a late answer does not keep it alive.
 */
#include "SonbrixKit/comments/SBCommentsModel.h"

#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/comments/SBCommentModel.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostComment.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/people/SBUserMentionModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"

#include <algorithm>

using platform::reactive::Signal;

SBCommentsModel::SBCommentsModel(std::shared_ptr<SBMediaPost> post, std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(sessionModel), post_(std::move(post)) {
  reloadCaption();
  takePostComments();
  // The callbacks keep a bare `this`. mentionSearch_ is declared last and so destroyed first,
  // while the properties they write to still exist; keep that order.
  mentionSearch_ = std::make_unique<SBMentionSearch>(
      session(),
      [this](const SBMentionSearch::Mentions& found) {
        MentionModels users;
        for (const auto& mention : found) users << std::make_shared<SBUserMentionModel>(mention, this->sessionModel());
        mentionsResult_.setValue(QVariant::fromValue(users));
      },
      SBModelSchedulers::main(),
      [this](const platform::foundation::Error& error) { mentionError_.setValue(QVariant::fromValue(error)); });
}

std::shared_ptr<SBCommentModel> SBCommentsModel::commentModel(const QVariant& record) const {
  const auto comment = record.value<std::shared_ptr<SBMediaPostComment>>();
  // The callers drop a null result, so a list of models can be shorter than the page it came from.
  if (!comment) return nullptr;
  auto model = std::make_shared<SBCommentModel>(*comment, sessionModel());
  model->setPost(post_);
  return model;
}

void SBCommentsModel::takePostComments() {
  // Cleared first because reload() comes through here again; a post without comments then ends
  // with an empty list and no cursor.
  comments_.clear();
  after_.reset();
  if (post_->comments) {
    // The service sends a page newest first.
    for (const QVariant& record : post_->comments->data) {
      // Prepending turns c, b, a into a, b, c, with the oldest first.
      if (auto comment = commentModel(record)) comments_.prepend(comment);
    }
    after_ = post_->comments->after;
  }
  totalComments_ = post_->totalComments;
}

Signal SBCommentsModel::reload() {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::error(SBModelServices::noActiveSession());
  const std::weak_ptr<SBCommentsModel> weak = weak_from_this();
  // deliverOn stands before map so that the changes to the model run on the main scheduler.
  return manager->postGet(post_->id).deliverOn(SBModelSchedulers::main()).map([weak](const QVariant& value) {
    const auto self = weak.lock();
    const auto fresh = value.value<std::shared_ptr<SBMediaPost>>();
    // An answer without a post leaves the model as it was and sends an empty value.
    if (!self || !fresh) return QVariant();
    // Written into the existing record, because the comment models were given the same pointer.
    self->post_->comments = fresh->comments;
    self->post_->totalComments = fresh->totalComments;
    self->takePostComments();
    return QVariant(true);
  });
}

Signal SBCommentsModel::nextAfter(std::optional<qint64> after) {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::error(SBModelServices::noActiveSession());
  const auto request = manager->commentsForPost(*post_);
  const std::weak_ptr<SBCommentsModel> weak = weak_from_this();
  return (after ? request.nextAfter(*after) : request.next()).map([weak](const QVariant& value) {
    const auto self = weak.lock();
    const auto page = value.value<std::shared_ptr<SBPagination>>();
    if (!page || !self) return value;
    self->after_ = page->after;
    QVariantList models;
    for (const QVariant& record : page->data) {
      if (auto comment = self->commentModel(record)) models.prepend(QVariant::fromValue(comment));
    }
    // The page is copied before its data is replaced, so the one that was delivered keeps its
    // records while the copy carries the cursor along.
    auto mapped = std::make_shared<SBPagination>(*page);
    mapped->data = models;
    return QVariant::fromValue(mapped);
  });
}

Signal SBCommentsModel::comment(const QString& text) const {
  const auto manager = SBModelServices::sonbrixManager(*this);
  return manager ? manager->commentPost(*post_, text) : Signal::error(SBModelServices::noActiveSession());
}

Signal SBCommentsModel::updateCaption(const QString& caption) const {
  const auto manager = SBModelServices::sonbrixManager(*this);
  return manager ? manager->postUpdateCaption(*post_, caption) : Signal::error(SBModelServices::noActiveSession());
}

std::shared_ptr<SBAuthenticationModel> SBCommentsModel::authentication() const {
  return std::make_shared<SBAuthenticationModel>(sessionModel());
}

void SBCommentsModel::reloadCaption() {
  const auto record = post_->captionWithMentions();
  // A post without a caption gets a model of an empty record, so caption_ is set either way.
  caption_ = std::make_shared<SBCommentModel>(record ? *record : SBMediaPostComment{}, sessionModel());
}

void SBCommentsModel::setMentionSearchText(const QString& text) {
  mentionSearchText_ = text;
  // Set at a change alone: typing "a" and then "an" sends true once, and clearing the text sends
  // false.
  if (mentionMatching_.get<bool>() != !text.isEmpty()) mentionMatching_.setValue(!text.isEmpty());
  mentionSearch_->search(text);
}
