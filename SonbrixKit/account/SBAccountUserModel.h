#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Signal.h"

#include <QString>

#include <memory>

class SBUserPushSettingsModel;

// The signed-in user as the account settings see it: the name and address, the push
// settings and the collaboration setting. The people folder's user model of the
// signed-in user is the one the program hands them.
class SBAccountUserModel : public SBBaseModel {
 public:
  static inline const QString collaborationOffValue = QStringLiteral("off");
  static inline const QString collaborationAlwaysValue = QStringLiteral("always");
  static inline const QString collaborationRequestValue = QStringLiteral("request");

  using SBBaseModel::SBBaseModel;

  virtual QString username() const = 0;
  virtual QString email() const = 0;
  // None while the user's record carries no push settings.
  virtual std::shared_ptr<SBUserPushSettingsModel> pushSettings() const = 0;
  // The push settings to edit: the defaults while the record carries none.
  std::shared_ptr<SBUserPushSettingsModel> pushSettingsToEdit() const;
  // The setting now and at every change.
  virtual platform::reactive::Signal collaborationSettingsSignal() const = 0;

  // Deferred: the session's user takes the value at once, then the profile is patched
  // and the answer becomes the session's user. A refused patch puts the earlier value
  // back and fails with the error; with nobody signed in it fails with the
  // no-active-session error.
  virtual platform::reactive::Signal collaborationOff() const = 0;
  virtual platform::reactive::Signal collaborationAlways() const = 0;
  virtual platform::reactive::Signal collaborationRequest() const = 0;
};
