/*
 * Pages through the liked posts with one stored request: the first batch makes it and later
 * batches continue it, so the first must come before them.
 */
#include "SonbrixKit/social/SBLikedPostsFeedModel.h"

#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/core/SBSonbrixManager.h"
#include "SonbrixKit/social/SBModelServices.h"

using platform::reactive::Signal;

SBLikedPostsFeedModel::SBLikedPostsFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBFeedModel(std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Post you've liked"))) {}

Signal SBLikedPostsFeedModel::loadFirstBatch() {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager || !SBModelServices::userIsRegistered(*this)) return Signal::error(SBModelServices::noActiveSession());
  // A new request replaces the old one, so loading the first batch again restarts the paging.
  request_ = manager->postsUserLiked(SBModelServices::signedInUserId(*this));
  return request_->next();
}

Signal SBLikedPostsFeedModel::loadNextBatch(qint64 after) {
  return request_ ? request_->nextAfter(after) : Signal::empty();
}
