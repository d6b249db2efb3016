/*
 * Feeds user lists to a screen one page at a time, from a fixed set of users or from a paged
 * service request. The factory functions differ only in the request they put into the model;
 * `next` runs it, moves the cursor on the main queue and turns the records into user models. The
 * cursor and the completion flag together tell an unread list from a finished one, so a caller
 * should wait for a page to arrive before subscribing for the one after it.
 */
#include "SonbrixKit/social/models/SBFeedUsersModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

namespace {

// A list of one fixed page.
SBSonbrixManagerRequest fixedPage(const QVariantList& records) {
  // Both functions outlive this call, so the records are captured by value. The first answers the
  // opening page; the second ignores its cursor and answers an empty page, so the users are not
  // repeated.
  return SBSonbrixManagerRequest(
      [records] { return Signal::value(QVariant::fromValue(SBPagination::withData(records))); },
      [](qint64) { return Signal::value(QVariant::fromValue(SBPagination::empty())); });
}

}  // namespace

SBFeedUsersModel::SBFeedUsersModel(std::shared_ptr<SBSessionModel> sessionModel, SBSonbrixManagerRequest request)
    : SBBaseModel(std::move(sessionModel)), request_(std::move(request)) {}

std::shared_ptr<SBFeedUsersModel> SBFeedUsersModel::withUsers(const QVariantList& users,
                                                              std::shared_ptr<SBSessionModel> sessionModel) {
  return std::make_shared<SBFeedUsersModel>(std::move(sessionModel), fixedPage(users));
}

std::shared_ptr<SBFeedUsersModel> SBFeedUsersModel::collaborators(const SBFeedPostModel& feedPostModel) {
  // `collaborators()` already gives user models, held as the base pointer type that `userModels`
  // passes through untouched.
  QVariantList users;
  for (const auto& user : feedPostModel.collaborators()) users << QVariant::fromValue(user);
  return std::make_shared<SBFeedUsersModel>(feedPostModel.sessionModel(), fixedPage(users));
}

std::shared_ptr<SBFeedUsersModel> SBFeedUsersModel::fromManager(std::shared_ptr<SBSessionModel> sessionModel,
                                                                const PagedUsers& paged) {
  // The manager is looked up through a model, so the model has to exist first and starts with an
  // empty request. Without a manager it keeps that request; otherwise the real one replaces it
  // before a caller sees the model. `paged` runs here and is not stored.
  auto model = std::make_shared<SBFeedUsersModel>(std::move(sessionModel), SBSonbrixManagerRequest::empty());
  if (const auto manager = SBModelServices::sonbrixManager(*model)) model->request_ = paged(*manager);
  return model;
}

std::shared_ptr<SBFeedUsersModel> SBFeedUsersModel::likesForMediaPost(const SBMediaPost& mediaPost,
                                                                      std::shared_ptr<SBSessionModel> sessionModel) {
  return fromManager(std::move(sessionModel),
                     [post = mediaPost](const SBSonbrixManager& manager) { return manager.postLikes(post); });
}

std::shared_ptr<SBFeedUsersModel> SBFeedUsersModel::followers(std::shared_ptr<SBSessionModel> sessionModel,
                                                              const QString& profileId) {
  return fromManager(std::move(sessionModel),
                     [profileId](const SBSonbrixManager& manager) { return manager.userFollowedBy(profileId); });
}

std::shared_ptr<SBFeedUsersModel> SBFeedUsersModel::following(std::shared_ptr<SBSessionModel> sessionModel,
                                                              const QString& profileId) {
  return fromManager(std::move(sessionModel),
                     [profileId](const SBSonbrixManager& manager) { return manager.userFollows(profileId); });
}

std::shared_ptr<SBFeedUsersModel> SBFeedUsersModel::collaboratesWith(std::shared_ptr<SBSessionModel> sessionModel,
                                                                     const QString& profileId) {
  return fromManager(std::move(sessionModel),
                     [profileId](const SBSonbrixManager& manager) { return manager.userCollaboratesWith(profileId); });
}

Signal SBFeedUsersModel::next() {
  // Capturing the owning pointer keeps the model alive while a page is pending. It also means the
  // model must already be held by a shared pointer when this is called.
  return Signal::defer([self = shared_from_this()] {
    // An empty cursor alone is ambiguous: it is the state before the first page and after the
    // last. This flag separates them, so a finished list answers an empty page instead of starting
    // again from the top.
    if (self->complete_) return Signal::value(QVariantList());
    // Tests whether a cursor is present, not its value, so 0 counts. If the first page brings
    // cursor 40, the second subscription asks for the page after 40; if that one brings none, the
    // third asks nothing.
    const Signal page = self->after_ ? self->request_.nextAfter(*self->after_) : self->request_.next();
    // The switch to the main queue must stay ahead of the mapping, because the mapping writes the
    // cursor and the flag. A value that holds no page gives an empty list and leaves both as they
    // were, so the next subscription asks for the same page again.
    return page.deliverOn(SBModelSchedulers::main()).map([self](const QVariant& value) {
      const auto received = value.value<std::shared_ptr<SBPagination>>();
      if (!received) return QVariant(QVariantList());
      self->after_ = received->after;
      self->complete_ = !received->after;
      return QVariant(self->userModels(received->data));
    });
  });
}

// The result can be shorter than the page: of 10 records, 2 that yield no model leave 8 users. An
// empty result therefore does not mean the list has ended; `hasMore` tells that.
QVariantList SBFeedUsersModel::userModels(const QVariantList& records) const {
  QVariantList users;
  for (const QVariant& record : records) {
    // The stored type must be exactly the base pointer. A variant holding a pointer to a derived
    // model does not match and would be treated as a record.
    if (record.metaType() == QMetaType::fromType<std::shared_ptr<SBBaseModel>>()) {
      users << record;
    } else if (auto user = SBFeatureModels::make(SBFeatureModels::Kind::UserFromUser, sessionModel(), record)) {
      users << QVariant::fromValue(user);
    }
  }
  return users;
}
