/*
 * Makes the list's request once, at construction, and keeps it for paging. `requestFrom` looks up
 * the manager through this model, so it can run just after the SBFeedModel base is built.
 */
#include "SonbrixKit/social/models/SBRequestFeedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/social/models/SBModelServices.h"

SBRequestFeedModel::SBRequestFeedModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& name,
                                       const MakeRequest& makeRequest)
    : SBFeedModel(std::move(sessionModel), name), request_(requestFrom(makeRequest)) {}

SBSonbrixManagerRequest SBRequestFeedModel::requestFrom(const MakeRequest& makeRequest) const {
  const auto manager = SBModelServices::sonbrixManager(*this);
  return manager && makeRequest ? makeRequest(*manager) : SBSonbrixManagerRequest::empty();
}
