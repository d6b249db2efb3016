/*
 * Fetches the suggested posts through the session's manager, which is looked up when the signal is
 * subscribed to.
 */
#include "SonbrixKit/people/SBRecommendedUsersFeedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

Signal SBRecommendedUsersFeedModel::loadFirstBatch() {
  const std::weak_ptr<SBFeedModel> weak = weak_from_this();
  return Signal::defer([weak] {
    const auto self = weak.lock();
    const auto manager = self ? SBModelServices::sonbrixManager(*self) : nullptr;
    // A model that is already gone gives the same no-session error as a missing manager.
    return manager ? manager->buildSuggestedFollowingPosts() : Signal::error(SBModelServices::noActiveSession());
  });
}
