#include "SonbrixKit/account/SBAccountUserModel.h"

#include "SonbrixKit/account/SBUserPushSettingsModel.h"
#include "SonbrixKit/core/QXKUser.h"
#include "SonbrixKit/core/SBRegistry.h"
#include "SonbrixKit/core/SBSession.h"
#include "SonbrixKit/core/SBSessionError.h"
#include "SonbrixKit/core/SBSonbrixManager.h"

using platform::reactive::Signal;

namespace {
// The session's user with another collaboration setting, as a new record so that
// everyone following the user sees the change.
void setCollaboration(SBSession& session, const std::shared_ptr<QXKUser>& user, const QString& value) {
  auto changed = std::make_shared<QXKUser>(*user);
  changed->collaborationSettings = value;
  session.setUser(std::move(changed));
}
}  // namespace

SBAccountUserModel::SBAccountUserModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)) {}

QString SBAccountUserModel::username() const {
  const auto user = session() ? session()->user() : nullptr;
  return user ? user->username : QString();
}

QString SBAccountUserModel::email() const {
  const auto user = session() ? session()->user() : nullptr;
  return user ? user->email : QString();
}

std::shared_ptr<SBUserPushSettingsModel> SBAccountUserModel::pushSettings() const {
  const auto user = session() ? session()->user() : nullptr;
  return std::make_shared<SBUserPushSettingsModel>(user ? user->pushNotificationSettings : nullptr, sessionModel());
}

Signal SBAccountUserModel::collaborationSettings() const {
  return session()->userSignal().map([](const QVariant& value) {
    const auto user = value.value<std::shared_ptr<QXKUser>>();
    return QVariant(user ? user->collaborationSettings : QString());
  });
}

Signal SBAccountUserModel::collaboration(const QString& value) const {
  return Signal::defer([session = session(), registry = registry(), value] {
    const auto user = session && session->isLoggedIn() ? session->user() : nullptr;
    if (!user) return Signal::error(SBSessionError::noActiveSession());
    const QString previous = user->collaborationSettings;
    setCollaboration(*session, user, value);
    auto patch = std::make_shared<QXKUser>();
    patch->userId = user->userId;
    patch->collaborationSettings = value;
    return registry->sonbrixManager()
        ->userPatch(patch)
        .doNext([session](const QVariant& answer) {
          if (auto record = answer.value<std::shared_ptr<QXKUser>>()) session->setUser(std::move(record));
        })
        .doError([session, previous](const platform::foundation::Error&) {
          if (const auto current = session->user()) setCollaboration(*session, current, previous);
        });
  });
}
