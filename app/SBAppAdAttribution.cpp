/*
 * Gets an attribution token, posts it and turns the answer into one analytics event. check takes
 * the token on a background queue and returns to the main queue for send, whose answer goes to
 * report. The stored didCheckAdAttribution mark ends the work: report sets it once the answer
 * holds at least one known field, so each earlier exit leaves the next check free to try again.
 */
#include "app/SBAppAdAttribution.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/URLSession.h"
#include "platform/services/AdAttribution.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

using platform::foundation::DispatchQueue;

namespace {

Q_LOGGING_CATEGORY(lcAdAttribution, "vocalyne.app.adattribution")

const QString attributionEvent = QStringLiteral("AppleSearchAdWithAdServicesAtrribute");
// An attribution answer is a small record.
constexpr qint64 largestAnswerBytes = 64 * 1024;

void report(const platform::net::URLResult& result) {
  if (result.error || result.data.isEmpty()) return;
  QJsonParseError parseError;
  const QJsonDocument answer = QJsonDocument::fromJson(result.data, &parseError);
  // An array such as [] parses without error, so the object test is needed too.
  if (parseError.error != QJsonParseError::NoError || !answer.isObject()) {
    qCWarning(lcAdAttribution) << "The ad attribution answer is not a JSON object:" << parseError.errorString();
    return;
  }
  QVariantMap attribution;
  for (const char* key : {"attribution", "orgId", "campaignId", "conversionType", "adGroupId", "countryOrRegion",
                          "keywordId", "creativeSetId"}) {
    const QString name = QString::fromLatin1(key);
    // Presence counts, not the value: {"attribution": false} gives a map of one entry and is
    // reported, while {} gives none and is not.
    if (answer.object().contains(name)) attribution.insert(name, answer.object().value(name).toVariant());
  }
  if (attribution.isEmpty()) return;
  SBVocalyneSettings::sharedSettings().setDidCheckAdAttribution(true);
  SBAppAnalytics::sharedInstance().track(attributionEvent, attribution);
}

void send(const QUrl& endpoint, const QString& token) {
  platform::net::URLRequest request(endpoint);
  request.method = "POST";
  request.body = token.toUtf8();
  request.headers = {{"Content-Type", "text/plain"}};
  platform::net::URLSession::shared().dataTask(request, {}, report, largestAnswerBytes);
}

}  // namespace

namespace SBAppAdAttribution {

void check() {
  const SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  const QUrl endpoint = settings.adAttributionURL();
  if (settings.didCheckAdAttribution() || endpoint.isEmpty()) return;
  DispatchQueue::global().async([endpoint] {
    QString error;
    const auto token = platform::services::AdAttribution::shared().attributionToken(&error);
    if (!token) {
      qCInfo(lcAdAttribution) << "No ad attribution token:" << error;
      return;
    }
    // The token is copied into the task, since the local one is gone when the main queue runs it.
    DispatchQueue::main().async([endpoint, token = *token] { send(endpoint, token); });
  });
}

}  // namespace SBAppAdAttribution
