/*
 * Serves two lists from one class, told apart by started_. The plain list leaves its paging to the
 * base class, which draws on the request lambda. The started list gives the base an empty request
 * and pages through startedRequest_ instead: its first batch creates that request and later
 * batches continue it, so a next batch yields nothing until a first one has run.
 */
#include "SonbrixKit/activity/SBCollaborativeFeedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

SBCollaborativeFeedModel::SBCollaborativeFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBCollaborativeFeedModel(std::move(sessionModel), false) {}

SBCollaborativeFeedModel::SBCollaborativeFeedModel(std::shared_ptr<SBSessionModel> sessionModel, bool started)
    : SBRequestFeedModel(std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Collaborative")),
                         [started](const SBSonbrixManager& manager) {
                           return started ? SBSonbrixManagerRequest::empty() : manager.postsCollaborative();
                         }),
      started_(started) {}

std::shared_ptr<SBCollaborativeFeedModel> SBCollaborativeFeedModel::startedCollaborationsForCurrentUser(
    std::shared_ptr<SBSessionModel> sessionModel) {
  // The two-argument constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<SBCollaborativeFeedModel>(new SBCollaborativeFeedModel(std::move(sessionModel), true));
}

Signal SBCollaborativeFeedModel::loadFirstBatch() {
  if (!started_) return SBRequestFeedModel::loadFirstBatch();
  // Deferred, so the manager and the user's id are looked up on subscription rather than when the
  // signal is made; the weak pointer lets the model go while a signal waits.
  return Signal::defer([weak = std::weak_ptr(shared_from_this())] {
    const auto self = std::static_pointer_cast<SBCollaborativeFeedModel>(weak.lock());
    if (!self) return Signal::empty();
    const auto manager = SBModelServices::sonbrixManager(*self);
    if (!manager) return Signal::error(SBModelServices::noActiveSession());
    self->startedRequest_ = manager->userCollaborationPostsStarted(SBModelServices::signedInUserId(*self));
    return self->startedRequest_->next();
  });
}

Signal SBCollaborativeFeedModel::loadNextBatch(qint64 after) {
  if (!started_) return SBRequestFeedModel::loadNextBatch(after);
  return startedRequest_ ? startedRequest_->nextAfter(after) : Signal::empty();
}
