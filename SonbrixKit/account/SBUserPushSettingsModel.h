#pragma once

#include "SonbrixKit/core/records/SBUserPushSettings.h"
#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Signal.h"

#include <QString>

#include <array>
#include <functional>

// The signed-in user's push switches, read once from the user record it is made
// from; each switch is saved on its own by patching the profile with that one key.
// A switch is off only when its stored value is exactly "off".
class SBUserPushSettingsModel : public SBBaseModel {
 public:
  struct Setting {
    const char* title;  // the row's localisation key
    QString SBUserPushSettings::*field;
  };
  // In the order the settings screen lists them.
  static const std::array<Setting, 7>& settings();

  SBUserPushSettingsModel(const std::shared_ptr<SBUserPushSettings>& stored,
                          std::shared_ptr<SBSessionModel> sessionModel);

  bool enabled(QString SBUserPushSettings::*field) const;
  // Stores "always" or "off" for the one setting; sends the updated user record.
  platform::reactive::Signal save(QString SBUserPushSettings::*field, bool enabled) const;
  // Patches the signed-in user's profile with push settings holding only what
  // `fill` sets; each returned record becomes the session's user. Fails at once
  // with the no-active-session error when nobody is signed in.
  platform::reactive::Signal patchPushSettings(const std::function<void(SBUserPushSettings& settings)>& fill) const;

 private:
  SBUserPushSettings stored_;
};
