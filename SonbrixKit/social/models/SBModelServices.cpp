/*
 * Looks up a model's services through its registry and session, and turns a missing one into a
 * plain fallback: null, a null id, false or the shared settings. Nothing is cached here, so two
 * calls can give different answers when the user changes in between.
 */
#include "SonbrixKit/social/models/SBModelServices.h"

#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBApplicationConfiguration.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

using platform::reactive::Signal;

std::shared_ptr<SBSonbrixManager> SBModelServices::sonbrixManager(const SBBaseModel& model) {
  return model.registry() ? model.registry()->sonbrixManager() : nullptr;
}

std::shared_ptr<SBSessionCache> SBModelServices::sessionCache(const SBBaseModel& model) {
  return model.registry() ? model.registry()->sessionCache() : nullptr;
}

SBSettings& SBModelServices::settings(const SBBaseModel& model) {
  // A registry can exist without settings of its own; both cases end at the shared instance, so
  // the returned reference has an object behind it.
  SBSettings* own = model.registry() ? model.registry()->settings() : nullptr;
  return own ? *own : SBSettings::sharedInstance();
}

QString SBModelServices::signedInUserId(const SBBaseModel& model) {
  const auto user = model.session() ? model.session()->user() : nullptr;
  return user ? user->userId : QString();
}

Signal SBModelServices::signedInUserIdSignal(const SBBaseModel& model) {
  if (!model.session()) return Signal::value(QString());
  return model.session()->userSignal().map([](const QVariant& value) {
    // A signed-out session gives a null user here, which becomes the same null id that
    // `signedInUserId` returns.
    const auto user = value.value<std::shared_ptr<QXKUser>>();
    return QVariant(user ? user->userId : QString());
  });
}

bool SBModelServices::singleAppMode(const SBBaseModel&) {
  return SBApplicationConfiguration::sharedInstance().singleAppMode();
}

platform::foundation::Error SBModelServices::noActiveSession() { return SBSessionError::noActiveSession(); }

bool SBModelServices::userIsRegistered(const SBBaseModel& model) {
  return model.session() && model.session()->userIsRegisterd();
}
