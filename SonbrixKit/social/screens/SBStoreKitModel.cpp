/*
 * Copies the store identifier out of a post's app links, leaving it empty when the links pointer
 * is null.
 */
#include "SonbrixKit/social/screens/SBStoreKitModel.h"

#include "SonbrixKit/core/records/SBMediaPostAppLinks.h"

SBStoreKitModel::SBStoreKitModel(const SBMediaPostAppLinks* appLinks, std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)) {
  if (appLinks) itunesAppId_ = appLinks->itunesAppId;
}
