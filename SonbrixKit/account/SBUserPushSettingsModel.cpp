/*
 * Pairs each push switch with the settings field behind it and writes single switches back to the
 * user's profile. Reads come from a copy taken at construction, while writes go out as a patch
 * through the manager and update the session's user, not that copy. So enabled() keeps answering
 * with the values the model was made with, and a screen has to track later changes itself.
 */
#include "SonbrixKit/account/SBUserPushSettingsModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"

using platform::reactive::Signal;

// The rows keep this order. Each pointer to member lets one loop and one save() serve all seven
// settings, so a new kind of push needs just an entry here and a larger array size.
const std::array<SBUserPushSettingsModel::Setting, 7>& SBUserPushSettingsModel::settings() {
  static const std::array<Setting, 7> table{{
      {"Someone sends you a collab request", &SBUserPushSettings::collaborationRequested},
      {"Someone accepts your collab request", &SBUserPushSettings::collaborationAccepted},
      {"Someone begins to work on a collab that you started", &SBUserPushSettings::collaborationStarted},
      {"Someone shares a collab video and you are in it", &SBUserPushSettings::collaborationShared},
      {"Someone likes your post", &SBUserPushSettings::liked},
      {"Someone follows you", &SBUserPushSettings::followed},
      {"Someone comments on your post", &SBUserPushSettings::commented},
  }};
  return table;
}

SBUserPushSettingsModel::SBUserPushSettingsModel(const std::shared_ptr<SBUserPushSettings>& stored,
                                                 std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), stored_(stored ? *stored : SBUserPushSettings{}) {}

bool SBUserPushSettingsModel::enabled(QString SBUserPushSettings::*field) const {
  return stored_.*field != SBUserPushSettings::off;
}

Signal SBUserPushSettingsModel::save(QString SBUserPushSettings::*field, bool enabled) const {
  // Captures the field and value by copy, so the closure depends on nothing of the caller's.
  return patchPushSettings([field, enabled](SBUserPushSettings& settings) {
    settings.*field = enabled ? SBUserPushSettings::on : SBUserPushSettings::off;
  });
}

Signal SBUserPushSettingsModel::patchPushSettings(const std::function<void(SBUserPushSettings& settings)>& fill) const {
  const auto current = session() ? session()->user() : nullptr;
  // Checked before the patch is built, because the patch needs the user's id.
  if (!current) return Signal::error(SBSessionError::noActiveSession());
  auto patch = std::make_shared<QXKUser>();
  patch->userId = current->userId;
  // Starts from a fresh settings object instead of stored_, so saving one switch does not send
  // back the other six as they were when the model was made.
  patch->pushNotificationSettings = std::make_shared<SBUserPushSettings>();
  fill(*patch->pushNotificationSettings);
  // Holds the session by shared pointer, so the answer reaches the session that asked even if this
  // model is gone by then. An answer without a record leaves the session's user as it is.
  return registry()->sonbrixManager()->userPatch(patch).doNext([session = session()](const QVariant& user) {
    if (auto record = user.value<std::shared_ptr<QXKUser>>()) session->setUser(std::move(record));
  });
}
