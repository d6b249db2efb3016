/*
 * Gathers the facts about device, locale, clock and network that describe an analytics event. Most
 * are static lookups with a fixed fallback, so callers get a usable text even when the platform
 * has no answer. The time methods depend on the zone and clock given at construction, and the
 * network methods on a monitor started there.
 */
#include "SonbrixKit/core/analytics/QXAUtil.h"

#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBReachability.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/foundation/Uuid.h"

#include <QFile>
#include <QHash>
#include <QLocale>

namespace {

// Built on the first call and shared afterwards. Keys must match the machine identifier exactly,
// including case and comma.
const QHash<QString, QString>& commonNames() {
  static const QHash<QString, QString> names = {
      {"i386", "iPhone Simulator"},
      {"x86_64", "iPad Simulator"},
      {"iPhone1,1", "iPhone"},
      {"iPhone1,2", "iPhone 3G"},
      {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4"},
      {"iPhone3,2", "iPhone 4(Rev A)"},
      {"iPhone3,3", "iPhone 4(CDMA)"},
      {"iPhone4,1", "iPhone 4S"},
      {"iPhone5,1", "iPhone 5(GSM)"},
      {"iPhone5,2", "iPhone 5(GSM+CDMA)"},
      {"iPhone5,3", "iPhone 5c(GSM)"},
      {"iPhone5,4", "iPhone 5c(GSM+CDMA)"},
      {"iPhone6,1", "iPhone 5s(GSM)"},
      {"iPhone6,2", "iPhone 5s(GSM+CDMA)"},
      {"iPhone7,1", "iPhone 6+ (GSM+CDMA)"},
      {"iPhone7,2", "iPhone 6 (GSM+CDMA)"},
      {"iPhone8,1", "iPhone 6S (GSM+CDMA)"},
      {"iPhone8,2", "iPhone 6S+ (GSM+CDMA)"},
      {"iPad1,1", "iPad"},
      {"iPad2,1", "iPad 2(WiFi)"},
      {"iPad2,2", "iPad 2(GSM)"},
      {"iPad2,3", "iPad 2(CDMA)"},
      {"iPad2,4", "iPad 2(WiFi Rev A)"},
      {"iPad2,5", "iPad Mini 1G (WiFi)"},
      {"iPad2,6", "iPad Mini 1G (GSM)"},
      {"iPad2,7", "iPad Mini 1G (GSM+CDMA)"},
      {"iPad3,1", "iPad 3(WiFi)"},
      {"iPad3,2", "iPad 3(GSM+CDMA)"},
      {"iPad3,3", "iPad 3(GSM)"},
      {"iPad3,4", "iPad 4(WiFi)"},
      {"iPad3,5", "iPad 4(GSM)"},
      {"iPad3,6", "iPad 4(GSM+CDMA)"},
      {"iPad4,1", "iPad Air(WiFi)"},
      {"iPad4,2", "iPad Air(GSM)"},
      {"iPad4,3", "iPad Air(GSM+CDMA)"},
      {"iPad4,4", "iPad Mini 2G (WiFi)"},
      {"iPad4,5", "iPad Mini 2G (GSM)"},
      {"iPad4,6", "iPad Mini 2G (GSM+CDMA)"},
      {"iPod1,1", "iPod 1st Gen"},
      {"iPod2,1", "iPod 2nd Gen"},
      {"iPod3,1", "iPod 3rd Gen"},
      {"iPod4,1", "iPod 4th Gen"},
      {"iPod5,1", "iPod 5th Gen"},
  };
  return names;
}

}  // namespace

// The everyday set-up: the system's zone and a live UTC clock. The other constructor accepts both,
// so a caller can fix the time and zone it wants.
QXAUtil::QXAUtil() : QXAUtil(QTimeZone::systemTimeZone(), [] { return QDateTime::currentDateTimeUtc(); }) {}

QXAUtil::QXAUtil(QTimeZone localTimeZone, Clock clock)
    : localTimeZone_(std::move(localTimeZone)),
      clock_(std::move(clock)),
      reachability_(SBReachability::reachabilityForInternetConnection()) {
  // The monitor may be null; the network queries below then answer false.
  if (reachability_) reachability_->startNotifer();
}

QXAUtil::~QXAUtil() = default;

bool QXAUtil::internetConnectionActive() const { return reachability_ && reachability_->reachable(); }

bool QXAUtil::wifiActive() const {
  return reachability_ &&
         reachability_->currentReachabilityStatus() == SBReachability::NetworkStatus::ReachableWithoutCellular;
}

QString QXAUtil::language() {
  const QStringList languages = platform::foundation::Localization::preferredLanguages();
  return languages.isEmpty() ? QStringLiteral("en") : languages.first();
}

QString QXAUtil::country() {
  // QLocale() is the application's default locale. One without a specific territory has an empty
  // code and takes the fallback.
  const QString code = QLocale::territoryToCode(QLocale().territory());
  return code.isEmpty() ? QStringLiteral("US") : code;
}

// Qt gives the offset in seconds, positive east of Greenwich and with daylight saving applied at
// the clock's instant: 19800 s becomes 330 minutes, -12600 s becomes -210.
qint64 QXAUtil::timeZoneOffestInMinutes() const { return localTimeZone_.offsetFromUtc(clock_()) / 60; }

// Keeps the milliseconds that the UTC variant drops: an instant of 1700000000123 ms gives
// 1700000000123 here and 1700000000000 there.
double QXAUtil::timeSinceEpochInMillisForCurrentTimeZone() const { return double(clock_().toMSecsSinceEpoch()); }

qint64 QXAUtil::timeSinceEpochInMillisUTC() const { return clock_().toSecsSinceEpoch() * 1000; }

QString QXAUtil::timezoneCode() const {
  // The locale is fixed so that the name does not change with the user's language. The standard
  // name is used in summer too, when timeZoneOffestInMinutes() includes the daylight saving hour.
  return localTimeZone_.displayName(QTimeZone::StandardTime, QTimeZone::ShortName, QLocale(QStringLiteral("en_US")));
}

QString QXAUtil::UUID() { return platform::foundation::uuidString(); }

QString QXAUtil::deviceId() {
  const QString vendorIdentifier = SBSettings::sharedInstance().deviceIDFV();
  // An empty identifier counts as none. The UUID made below is not stored, so a caller that needs
  // one value across several events must keep the result.
  if (!vendorIdentifier.isEmpty()) return vendorIdentifier;
  SBLog("DEBUG", QStringLiteral("No device id, defaulting to UUID"));
  return UUID();
}

QString QXAUtil::osName() { return QStringLiteral("Linux"); }

QString QXAUtil::manufacturer() {
  QFile vendor(QStringLiteral("/sys/class/dmi/id/sys_vendor"));
  // Reads at most 256 bytes of the first line; trimming removes its newline. A file that cannot be
  // opened and a blank line both end as the fallback.
  const QString name = vendor.open(QIODevice::ReadOnly) ? QString::fromUtf8(vendor.readLine(256)).trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString QXAUtil::versionOS() {
  return QString::asprintf("%f", platform::foundation::SystemInfo::systemVersion().toDouble());
}

QString QXAUtil::versionSdk() { return QStringLiteral("1.1.0"); }

QString QXAUtil::carrier() { return QStringLiteral("None"); }

QString QXAUtil::appVersion() { return SBDevice::applicationVersion(); }

QString QXAUtil::versionBuild(const QString& version, const QString& build) {
  const QString text = QStringLiteral("v") + version;
  // Version "1.2" with build "45" gives "v1.2(45)", and with build "1.2" just "v1.2". Both
  // arguments go into one arg() call, so a percent marker inside the version is not replaced by
  // the build.
  return build == version ? text : QStringLiteral("%1(%2)").arg(text, build);
}

QString QXAUtil::model(const QString& machineIdentifier) {
  // "iPhone7,2" gives "iPhone 6 (GSM+CDMA)", while "iPhone9,1" has no row and comes back
  // unchanged. A device shows a readable name only once it has a row in the table.
  return commonNames().value(machineIdentifier, machineIdentifier);
}

QString QXAUtil::model() const { return model(SBDevice::deviceTypeVersion()); }
