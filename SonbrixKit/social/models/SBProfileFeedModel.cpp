/*
 * Pages through a profile's posts with requests built on demand by the stored `makeRequest_`. The
 * static makers choose the list's name and that function; both page loads call it again, and it
 * looks up the API manager at that moment. For a profile given by id, the same call also updates
 * whether the signed-in user may manage the posts, so that answer is settled once the first
 * request has been made.
 */
#include "SonbrixKit/social/models/SBProfileFeedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/models/SBModelServices.h"

#include <QCoreApplication>

using platform::reactive::Signal;

namespace {

QString allPostsName(bool forApp) {
  return forApp ? QCoreApplication::applicationName() : SBCoreKitConstants::localizedString(QStringLiteral("All"));
}

// The request `pages` makes with the model's API manager for `userId`, after
// deciding whether the signed-in user manages that profile's posts.
SBProfileFeedModel::MakeRequest ofProfile(
    const QString& userId,
    std::function<SBSonbrixManagerRequest(const SBSonbrixManager&, const QString& userId)> pages) {
  return [userId, pages](SBProfileFeedModel& model) {
    const QString signedIn = SBModelServices::signedInUserId(model);
    // Set before the manager lookup, so it is updated even when there is no manager. Signed in as
    // "7", profile "7" gives true and profile "8" false; the check for an empty id keeps a
    // signed-out session from matching an empty profile id.
    model.setCanManageMedia(!signedIn.isEmpty() && signedIn == userId);
    const auto manager = SBModelServices::sonbrixManager(model);
    return manager ? pages(*manager, userId) : SBSonbrixManagerRequest::empty();
  };
}

SBSonbrixManagerRequest allPostsOf(const SBSonbrixManager& manager, const QString& userId, bool forApp) {
  return forApp ? manager.userAllPostsForApp(userId) : manager.userAllPosts(userId);
}

}  // namespace

SBProfileFeedModel::SBProfileFeedModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& name,
                                       MakeRequest makeRequest)
    : SBFeedModel(std::move(sessionModel), name), makeRequest_(std::move(makeRequest)) {}

std::shared_ptr<SBProfileFeedModel> SBProfileFeedModel::allPosts(std::shared_ptr<SBSessionModel> sessionModel,
                                                                 bool forApp) {
  return std::make_shared<SBProfileFeedModel>(
      std::move(sessionModel), allPostsName(forApp), [forApp](SBProfileFeedModel& model) {
        // This list does not go through `ofProfile`: it belongs to the signed-in user whoever that
        // is, so `canManageMedia_` keeps its initial true.
        const auto manager = SBModelServices::sonbrixManager(model);
        if (!manager) return SBSonbrixManagerRequest::empty();
        return allPostsOf(*manager, SBModelServices::signedInUserId(model), forApp);
      });
}

std::shared_ptr<SBProfileFeedModel> SBProfileFeedModel::allPosts(std::shared_ptr<SBSessionModel> sessionModel,
                                                                 const QString& userId, bool forApp) {
  // Here the profile's id is fixed when the list is made, and a change of the signed-in user
  // affects just the right to manage.
  return std::make_shared<SBProfileFeedModel>(
      std::move(sessionModel), allPostsName(forApp),
      ofProfile(userId, [forApp](const SBSonbrixManager& manager, const QString& id) {
        return allPostsOf(manager, id, forApp);
      }));
}

std::shared_ptr<SBProfileFeedModel> SBProfileFeedModel::collaborativePosts(std::shared_ptr<SBSessionModel> sessionModel,
                                                                           const QString& userId) {
  return std::make_shared<SBProfileFeedModel>(
      std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Collab")),
      ofProfile(userId,
                [](const SBSonbrixManager& manager, const QString& id) { return manager.userCollaborationPosts(id); }));
}

Signal SBProfileFeedModel::loadFirstBatch() {
  // Deferred, so the manager and user are read on subscription and not when the signal is made.
  // The captured pointer keeps the model alive until then; `shared_from_this` needs a model held
  // by a shared pointer, as the makers above provide.
  return Signal::defer([self = std::static_pointer_cast<SBProfileFeedModel>(shared_from_this())] {
    return self->makeRequest_(*self).next();
  });
}

// Not deferred: the request is built during the call, and the cursor alone tells it where to go
// on.
Signal SBProfileFeedModel::loadNextBatch(qint64 after) { return makeRequest_(*this).nextAfter(after); }
