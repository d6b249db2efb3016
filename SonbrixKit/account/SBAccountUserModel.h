#pragma once

#include "SonbrixKit/social/SBBaseModel.h"
#include "platform/reactive/Signal.h"

#include <QString>

class SBUserPushSettingsModel;

// The signed-in user as the account settings see it: the name, the push settings
// and the collaboration setting, read from the session's current user record.
// (The people screens' user model offers more; the settings need only this.)
class SBAccountUserModel : public SBBaseModel {
 public:
  static inline const QString collaborationOffValue = QStringLiteral("off");
  static inline const QString collaborationAlwaysValue = QStringLiteral("always");
  static inline const QString collaborationRequestValue = QStringLiteral("request");

  explicit SBAccountUserModel(std::shared_ptr<SBSessionModel> sessionModel);

  QString username() const;
  QString email() const;
  // A snapshot of the session user's push settings.
  std::shared_ptr<SBUserPushSettingsModel> pushSettings() const;
  // The session user's collaboration setting now and at every change of the user.
  platform::reactive::Signal collaborationSettings() const;

  // Deferred: the session user takes the value at once, then the profile is
  // patched and the answer becomes the session's user. A failed patch puts the
  // earlier value back and fails with the error; with nobody signed in it fails
  // with the no-active-session error.
  platform::reactive::Signal collaborationOff() const { return collaboration(collaborationOffValue); }
  platform::reactive::Signal collaborationAlways() const { return collaboration(collaborationAlwaysValue); }
  platform::reactive::Signal collaborationRequest() const { return collaboration(collaborationRequestValue); }

 private:
  platform::reactive::Signal collaboration(const QString& value) const;
};
