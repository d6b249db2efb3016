/*
 * Lists posts tied to the registered user. `loadFirstBatch` checks the registration, then builds
 * and stores a request for that user's id; `loadNextBatch` goes on with the stored request, so its
 * pages belong to the same user as the first one.
 */
#include "SonbrixKit/social/models/SBSignedInUserFeedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

SBSignedInUserFeedModel::SBSignedInUserFeedModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& name,
                                                 MakeRequest makeRequest)
    : SBFeedModel(std::move(sessionModel), name), makeRequest_(std::move(makeRequest)) {}

Signal SBSignedInUserFeedModel::loadFirstBatch() {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager || !SBModelServices::userIsRegistered(*this)) return Signal::error(SBModelServices::noActiveSession());
  request_ = makeRequest_(*manager, SBModelServices::signedInUserId(*this));
  return request_->next();
}

Signal SBSignedInUserFeedModel::loadNextBatch(qint64 after) {
  // Without a stored request there is no list to continue.
  return request_ ? request_->nextAfter(after) : Signal::empty();
}
