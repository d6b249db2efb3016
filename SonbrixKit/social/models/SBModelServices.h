#pragma once

#include "platform/foundation/Error.h"
#include "platform/reactive/Signal.h"

#include <QString>

#include <memory>

class SBBaseModel;
class SBSessionCache;
class SBSettings;
class SBSonbrixManager;

// What the social models use of their session context. A model made without a
// session model (or whose registry is gone) gets none of them, and no signed-in user.
class SBModelServices {
 public:
  static std::shared_ptr<SBSonbrixManager> sonbrixManager(const SBBaseModel& model);
  static std::shared_ptr<SBSessionCache> sessionCache(const SBBaseModel& model);
  static SBSettings& settings(const SBBaseModel& model);
  // Null when nobody is signed in.
  static QString signedInUserId(const SBBaseModel& model);
  // The signed-in user's id now, then at every change of the session's user.
  static platform::reactive::Signal signedInUserIdSignal(const SBBaseModel& model);
  // The application configuration asks for lists of this app only.
  static bool singleAppMode(const SBBaseModel& model);
  // The session's error for an operation that needs a signed-in user.
  static platform::foundation::Error noActiveSession();
  // Someone is signed in with an account of their own.
  static bool userIsRegistered(const SBBaseModel& model);
};
