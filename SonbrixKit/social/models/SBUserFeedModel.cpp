/*
 * Loads the home feed through the manager's feed request: the first page with `next`, later pages
 * with `nextAfter`. Without a manager both give an empty signal, so a load ends without posts and
 * without an error.
 */
#include "SonbrixKit/social/models/SBUserFeedModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

SBUserFeedModel::SBUserFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBFeedModel(std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Feed"))) {}

Signal SBUserFeedModel::loadFirstBatch() {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::empty();
  // The event goes out when the request ends, not when it starts.
  return manager->userFeedGet().next().finally(
      [] { QXAAnalytics::trackEvent(QStringLiteral("[SB]Viewed user feed")); });
}

Signal SBUserFeedModel::loadNextBatch(qint64 after) {
  const auto manager = SBModelServices::sonbrixManager(*this);
  return manager ? manager->userFeedGet().nextAfter(after) : Signal::empty();
}
