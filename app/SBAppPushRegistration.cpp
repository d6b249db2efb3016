/*
 * Registers this installation with the push service. A random token, made once and kept in the
 * user defaults, is sent as text with the channel and a description of the device. The answer
 * comes in a callback, which stores the endpoint id through the session host and marks push as
 * enabled. A refusal that names an existing endpoint counts as success too, since the id can be
 * cut out of its text.
 */
#include "app/SBAppPushRegistration.h"

#include "app/SBAppSessionHost.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushService.h"
#include "studio/common/SBAppAnalytics.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSysInfo>

namespace {

Q_LOGGING_CATEGORY(lcPush, "vocalyne.app.push")

const QString deviceTokenKey = QStringLiteral("pushDeviceToken");
// Both parts are matched to the letter, spaces and full stop included; a different wording in the
// service's reply makes endpointFromRefusal return nothing.
const QString refusalPrefix = QStringLiteral("Invalid parameter: Token Reason: Endpoint ");
const QString refusalSuffix = QStringLiteral(" already exists with the same Token, but different attributes.");

// The desktop has no platform push token: one is made at the first registration
// and kept, so every launch registers the same device.
QByteArray installationToken() {
  auto& defaults = platform::foundation::UserDefaults::standard();
  QByteArray token = QByteArray::fromHex(defaults.stringForKey(deviceTokenKey).toLatin1());
  // A missing key decodes to an empty array, so a first run and a stored value of the wrong length
  // both fall through to a new token.
  if (token.size() == 32) return token;
  token.resize(32);
  // The generator writes whole 32-bit words, eight of them here, so the size must stay a multiple
  // of four.
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(token.data()),
                                       reinterpret_cast<quint32*>(token.data() + token.size()));
  defaults.setObject(QString::fromLatin1(token.toHex()), deviceTokenKey);
  return token;
}

// Language, model, system, country and user: what the service shows of the device.
QString customUserData(const QString& userId) {
  const QStringList languages = QLocale::system().uiLanguages();
  const QString country = QLocale::territoryToCode(QLocale::system().territory());
  // The third entry keeps only the part before the first dot: version 24.04 on ubuntu gives
  // "ubuntu24", and the fourth gives "ubuntu 24.04".
  return QStringList{
      languages.isEmpty() ? QStringLiteral("en") : languages.front(),
      platform::foundation::SystemInfo::machine(),
      QSysInfo::productType() + platform::foundation::SystemInfo::systemVersion().section(QLatin1Char('.'), 0, 0),
      QSysInfo::productType() + QLatin1Char(' ') + platform::foundation::SystemInfo::systemVersion(),
      country.isEmpty() ? QStringLiteral("US") : country,
      userId}
      .join(QStringLiteral(", "));
}

void storeEndpoint(const QString& endpointId) {
  qCDebug(lcPush) << "PUSHTOKEN:" << endpointId;
  if (const auto host = SBAppSessionHost::shared()) host->didRegisterPushEndpoint(endpointId);
  SBAppAnalytics::sharedInstance().setPushEnabled(true);
}

}  // namespace

namespace SBAppPushRegistration {

QString deviceTokenText(const QByteArray& token) { return QString::fromLatin1(token.toHex().toUpper()); }

QString endpointFromRefusal(const QString& message) {
  if (!message.startsWith(refusalPrefix) || !message.endsWith(refusalSuffix)) return {};
  return message.mid(refusalPrefix.size(), message.size() - refusalPrefix.size() - refusalSuffix.size());
}

void registerDevice(const QString& userId) {
  const QString token = deviceTokenText(installationToken());
  qCDebug(lcPush) << "deviceToken:" << token;
  platform::services::PushService::shared().createPlatformEndpoint(
      {token, qEnvironmentVariable("VOCALYNE_PUSH_CHANNEL"), customUserData(userId)},
      [](const platform::services::PushService::Answer& answer) {
        const QString endpointId = answer.failed ? endpointFromRefusal(answer.errorMessage) : answer.endpointId;
        if (!endpointId.isEmpty()) storeEndpoint(endpointId);
      });
}

}  // namespace SBAppPushRegistration
