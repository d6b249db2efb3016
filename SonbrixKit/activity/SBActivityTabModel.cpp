/*
 * Gathers the tab's state in observable properties. Pushes come by two ways, a pending one from
 * the session cache and later ones from the notification centre, and each replaces the held push
 * and raises the badge by one. The login flag follows the session, while the unseen counts are
 * bound to a single answer from the service.
 */
#include "SonbrixKit/activity/SBActivityTabModel.h"

#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/lists/SBActivityCount.h"
#include "SonbrixKit/core/session/SBActivityPushModel.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

SBActivityTabModel::SBActivityTabModel(std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)) {
  if (session()) {
    // toBool() gives false for an invalid value, so the property still holds a bool when the
    // session sends no user.
    userBinding_ = userLoggedIn_.bind(
        session()->registerdUser().map([](const QVariant& user) { return QVariant(user.toBool()); }));
  }
  takePendingPush();
  // The callback uses a plain `this`, so the observation must end no later than this object. After
  // a pending push the badge is 1, and the next push makes it 2.
  pushObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBActivityPushModel::activityPushNotification, nullptr, nullptr, [this](const auto& notification) {
        setPushModel(SBActivityPushModel::fromPayload(notification.userInfo));
        setBadgeCount(badgeCount() + 1);
      });
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (manager && SBModelServices::userIsRegistered(*this)) {
    // A failure becomes an invalid variant, so the binding gets no error and activityCount() reads
    // as null.
    countBinding_ = activityCount_.bind(manager->notificationCount().take(1).catchTo(Signal::value(QVariant())));
  }
}

SBActivityTabModel::~SBActivityTabModel() {
  // Both bindings write into member properties, so they are cut before those are destroyed.
  userBinding_.dispose();
  countBinding_.dispose();
}

// The push that opened the program, left by the session for this tab.
void SBActivityTabModel::takePendingPush() {
  const auto cache = SBModelServices::sessionCache(*this);
  if (!cache) return;
  const QVariant item = cache->takeItemForKey(SBSessionCache::pushKey);
  if (!item.isValid()) return;
  // The test is on the pointer, so a null push of the right type lands in the error branch as
  // well.
  if (auto push = item.value<std::shared_ptr<SBActivityPushModel>>()) {
    setPushModel(std::move(push));
    setBadgeCount(badgeCount() + 1);
  } else {
    SBLog("ERROR", QStringLiteral("Unexpected class (%1) for item %2").arg(item.typeName(), item.toString()));
  }
}

std::shared_ptr<SBActivityPushModel> SBActivityTabModel::pushModel() const {
  return pushModel_.get<std::shared_ptr<SBActivityPushModel>>();
}

void SBActivityTabModel::setPushModel(std::shared_ptr<SBActivityPushModel> push) {
  pushModel_.setValue(QVariant::fromValue(std::move(push)));
}

std::shared_ptr<SBActivityCount> SBActivityTabModel::activityCount() const {
  return activityCount_.get<std::shared_ptr<SBActivityCount>>();
}

void SBActivityTabModel::setActivityCount(std::shared_ptr<SBActivityCount> count) {
  activityCount_.setValue(QVariant::fromValue(std::move(count)));
}
