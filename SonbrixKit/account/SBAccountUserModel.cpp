/*
 * Falls back to a new settings model on each call; the fallback is not kept here.
 */
#include "SonbrixKit/account/SBAccountUserModel.h"

#include "SonbrixKit/account/SBUserPushSettingsModel.h"

std::shared_ptr<SBUserPushSettingsModel> SBAccountUserModel::pushSettingsToEdit() const {
  if (auto settings = pushSettings()) return settings;
  return std::make_shared<SBUserPushSettingsModel>(nullptr, sessionModel());
}
