/*
 * Builds the configuration by walking one table that pairs a setting's name with the member it
 * fills, so the file, the user defaults and the environment are looked up under the same name. The
 * parsed file is kept in function statics behind a mutex, while the other two sources are read
 * again on each load. The queries at the end work only on the loaded strings and keep no state.
 */
#include "SonbrixKit/core/net/SBServiceConfiguration.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <mutex>
#include <utility>
#include <vector>

namespace {

using Field = QString SBServiceConfiguration::*;

// The name serves as the JSON key, as the tail of the user defaults key and, in upper case, as the
// tail of the environment variable: "webHost" is read from VOCALYNE_SONBRIX_WEBHOST. A new member
// of the struct needs a row here, or load leaves it empty.
const std::vector<std::pair<QString, Field>>& fields() {
  static const std::vector<std::pair<QString, Field>> table = {
      {QStringLiteral("apiBaseURL"), &SBServiceConfiguration::apiBaseURL},
      {QStringLiteral("stagingAPIBaseURL"), &SBServiceConfiguration::stagingAPIBaseURL},
      {QStringLiteral("testAPIBaseURL"), &SBServiceConfiguration::testAPIBaseURL},
      {QStringLiteral("localAPIBaseURL"), &SBServiceConfiguration::localAPIBaseURL},
      {QStringLiteral("webHost"), &SBServiceConfiguration::webHost},
      {QStringLiteral("stagingWebHost"), &SBServiceConfiguration::stagingWebHost},
      {QStringLiteral("storageBaseURL"), &SBServiceConfiguration::storageBaseURL},
      {QStringLiteral("streamingHost"), &SBServiceConfiguration::streamingHost},
      {QStringLiteral("streamingBucket"), &SBServiceConfiguration::streamingBucket},
      {QStringLiteral("imageResizeBaseURL"), &SBServiceConfiguration::imageResizeBaseURL},
      {QStringLiteral("clientToken"), &SBServiceConfiguration::clientToken},
      {QStringLiteral("consumerSecret"), &SBServiceConfiguration::consumerSecret},
      {QStringLiteral("appId"), &SBServiceConfiguration::appId},
      {QStringLiteral("analyticsUser"), &SBServiceConfiguration::analyticsUser},
      {QStringLiteral("analyticsPassword"), &SBServiceConfiguration::analyticsPassword},
      {QStringLiteral("pinnedCertificatesFolder"), &SBServiceConfiguration::pinnedCertificatesFolder},
      {QStringLiteral("supportEmail"), &SBServiceConfiguration::supportEmail},
      {QStringLiteral("staticImageBaseURL"), &SBServiceConfiguration::staticImageBaseURL},
      {QStringLiteral("privacyPolicyURL"), &SBServiceConfiguration::privacyPolicyURL},
      {QStringLiteral("appStorePage"), &SBServiceConfiguration::appStorePage},
      {QStringLiteral("facebookPage"), &SBServiceConfiguration::facebookPage},
      {QStringLiteral("instagramAccount"), &SBServiceConfiguration::instagramAccount},
      {QStringLiteral("instagramWebPage"), &SBServiceConfiguration::instagramWebPage},
      {QStringLiteral("twitterAccount"), &SBServiceConfiguration::twitterAccount},
      {QStringLiteral("twitterWebPage"), &SBServiceConfiguration::twitterWebPage},
      {QStringLiteral("youTubeBaseURL"), &SBServiceConfiguration::youTubeBaseURL},
      {QStringLiteral("faqPageURL"), &SBServiceConfiguration::faqPageURL},
      {QStringLiteral("vineAPIBaseURL"), &SBServiceConfiguration::vineAPIBaseURL},
      {QStringLiteral("vineMediaBaseURL"), &SBServiceConfiguration::vineMediaBaseURL},
      {QStringLiteral("vineWebHost"), &SBServiceConfiguration::vineWebHost},
      {QStringLiteral("instagramClientId"), &SBServiceConfiguration::instagramClientId},
      {QStringLiteral("instagramRedirectURI"), &SBServiceConfiguration::instagramRedirectURI},
      {QStringLiteral("instagramAPIBaseURL"), &SBServiceConfiguration::instagramAPIBaseURL},
      {QStringLiteral("instagramWebHost"), &SBServiceConfiguration::instagramWebHost},
      {QStringLiteral("officialAccountProfileId"), &SBServiceConfiguration::officialAccountProfileId},
      {QStringLiteral("officialAccountPictureURL"), &SBServiceConfiguration::officialAccountPictureURL},
      {QStringLiteral("singleAppMode"), &SBServiceConfiguration::singleAppMode},
  };
  return table;
}

// The shipped file does not change while the program runs, and the configuration is
// loaded for every picture address, so the file is read once per resource folder.
QJsonObject shippedValues() {
  static std::mutex mutex;
  static QString readPath;
  static QJsonObject values;
  const QString path = platform::foundation::Bundle::main().pathForResource(
      QStringLiteral("sonbrix"), QStringLiteral("json"), QStringLiteral("config"));
  // Held until the returned copy has been made, so another thread can't replace the values while
  // they are being copied.
  std::lock_guard lock(mutex);
  // A file that can't be opened, or whose content is not a JSON object, gives an empty object.
  // That result is remembered for its path too, so the file is not tried again while the path
  // stays the same.
  if (path != readPath) {
    QFile file(path);
    values = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    readPath = path;
  }
  return values;
}

}  // namespace

SBServiceConfiguration SBServiceConfiguration::load(platform::foundation::UserDefaults& settings) {
  SBServiceConfiguration configuration;
  const QJsonObject shipped = shippedValues();
  for (const auto& [name, field] : fields()) {
    // toString does not convert: a JSON number or a bare true reads as empty, so each value in the
    // file has to be a quoted string.
    QString value = shipped.value(name).toString();
    const QString setting = settings.stringForKey(QStringLiteral("co.sonbrix.config.") + name);
    // Only a non-empty value replaces the one before it, so a blank default or variable can't be
    // used to clear what the file gives.
    if (!setting.isEmpty()) value = setting;
    const QString variable = qEnvironmentVariable(("VOCALYNE_SONBRIX_" + name.toUpper()).toLatin1().constData());
    if (!variable.isEmpty()) value = variable;
    configuration.*field = value;
  }
  // Comes after the loop so that the resource root is used only when all three sources left the
  // folder empty.
  if (configuration.pinnedCertificatesFolder.isEmpty()) {
    configuration.pinnedCertificatesFolder = platform::foundation::Bundle::main().resourceRoot();
  }
  return configuration;
}

// Port and path are dropped. The address needs its scheme: without one QUrl takes the text as a
// path and the host is empty, and SBPublicKeysTrustEvaluator pins nothing for an empty name.
QString SBServiceConfiguration::pinnedHostName() const { return QUrl(apiBaseURL).host(); }

QStringList SBServiceConfiguration::webHosts() const {
  QStringList hosts;
  for (const QString& host : {webHost, stagingWebHost}) {
    if (!host.isEmpty()) hosts << host;
  }
  return hosts;
}

// Case and surrounding spaces don't matter, so " Yes " counts as on; other text, such as
// "enabled", counts as off.
bool SBServiceConfiguration::singleAppModeOn() const {
  static const QStringList on = {QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("on"),
                                 QStringLiteral("1")};
  return on.contains(singleAppMode.trimmed().toLower());
}
