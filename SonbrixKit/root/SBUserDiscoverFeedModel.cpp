/*
 * Turns the session's registration state into one of two feed requests and passes it to the base
 * class, which does the loading.
 */
#include "SonbrixKit/root/SBUserDiscoverFeedModel.h"

#include "SonbrixKit/core/SBRegistry.h"
#include "SonbrixKit/core/SBSession.h"
#include "SonbrixKit/core/SBSessionModel.h"
#include "SonbrixKit/core/SBSonbrixManager.h"

SBUserDiscoverFeedModel::SBUserDiscoverFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBRequestFeedModel(std::move(sessionModel), QStringLiteral("Feed"), {}) {
  setRequest(requestFrom(makeRequest()));
}

platform::reactive::Signal SBUserDiscoverFeedModel::loadFirstBatch() {
  setRequest(requestFrom(makeRequest()));
  return SBRequestFeedModel::loadFirstBatch();
}

// Registration is read here, not inside the returned function, so a request keeps its choice until
// makeRequest runs again. A missing session model, registry or session counts as not registered
// and selects the featured posts.
SBRequestFeedModel::MakeRequest SBUserDiscoverFeedModel::makeRequest() const {
  const auto registry = sessionModel() ? sessionModel()->registry() : nullptr;
  const auto session = registry ? registry->session() : nullptr;
  const bool registered = session && session->userIsRegisterd();
  return [registered](const SBSonbrixManager& manager) {
    return registered ? manager.userFeedGet() : manager.featuredPosts();
  };
}
