/*
 * Builds events from an action, the ids it is given and the facts that QXAUtil reports. The
 * constructor restores the new-device mark and first timestamp, and the first event made with the
 * mark set clears and saves it.
 */
#include "SonbrixKit/core/analytics/QXAEventFactory.h"

#include "SonbrixKit/core/analytics/QXAUtil.h"
#include "platform/foundation/UserDefaults.h"

using platform::foundation::UserDefaults;

QXAEventFactory::QXAEventFactory(const QXAUtil& util, QString token) : util_(util), token_(std::move(token)) {
  restore();
}

void QXAEventFactory::restore() {
  const UserDefaults& defaults = UserDefaults::standard();
  const QVariant deviceNew = defaults.objectForKey(deviceNewKey);
  // A missing entry counts as new, so only a stored false clears the mark.
  deviceNew_ = !deviceNew.isValid() || deviceNew.toBool();
  const QVariant birthdate = defaults.objectForKey(birthdateKey);
  // A timestamp made up here is not saved yet; that happens with the first event. An installation
  // restarted before then gets a later one.
  birthdateUtcEpochMillis_ = birthdate.isValid() ? birthdate.toLongLong() : util_.timeSinceEpochInMillisUTC();
}

void QXAEventFactory::store() const {
  UserDefaults& defaults = UserDefaults::standard();
  defaults.setBool(deviceNew_, deviceNewKey);
  defaults.setInteger(birthdateUtcEpochMillis_, birthdateKey);
  defaults.synchronize();
}

std::shared_ptr<QXAEvent> QXAEventFactory::createEventFromAction(const QString& action, const QVariantMap& properties,
                                                                 const QString& userId, const QString& sessionId) {
  auto event = std::make_shared<QXAEvent>();
  event->actionType = action;
  event->userId = userId;
  event->appId = token_;
  event->deviceId = QXAUtil::deviceId();
  event->properties = properties;
  event->sessionId = sessionId;
  event->versionBuild = QXAUtil::appVersion();
  event->versionOS = QXAUtil::versionOS();
  event->language = QXAUtil::language();
  event->country = QXAUtil::country();
  event->versionSdk = QXAUtil::versionSdk();
  event->carrier = QXAUtil::carrier();
  // Has to be read before the block below clears the mark, or the first event would not be marked
  // as new.
  event->deviceNew = deviceNew_;
  event->birthdateUtcEpochMillis = birthdateUtcEpochMillis_;
  if (deviceNew_) {
    deviceNew_ = false;
    // Saves the timestamp along with the mark, so later launches restore the same one. Later
    // events skip this write.
    store();
  }
  event->epochMillis = util_.timeSinceEpochInMillisForCurrentTimeZone();
  event->timeZoneCode = util_.timezoneCode();
  event->timeZoneOffsetMinutes = util_.timeZoneOffestInMinutes();
  event->os = QXAUtil::osName();
  event->model = util_.model();
  event->manufacturer = QXAUtil::manufacturer();
  return event;
}
