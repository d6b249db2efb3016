/*
 * Turns an upload failure into an analytics event and a log text. The event carries the caller's
 * properties plus the wifi state and a reason text, which comes from the underlying error when
 * there is one.
 */
#include "SonbrixKit/core/api/SBUploadFailureReport.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBDictionary.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"

using platform::foundation::Error;

void SBUploadFailureReport::track(QVariantMap properties, const Error& error) {
  QXAAnalytics* analytics = QXAAnalytics::sharedInstance();
  // Without an analytics instance the event is silently dropped.
  if (!analytics) return;
  properties.insert(QStringLiteral("wifi"), analytics->wifiActive());
  properties.insert(QStringLiteral("reasons"), reasons(error));
  analytics->trackEventProperties(eventName, properties);
}

QString SBUploadFailureReport::reasons(const Error& error) {
  const QVariant cause = error.userInfo.value(SBErrorDomain::causeKey);
  QString text;
  if (cause.canConvert<Error>()) {
    const Error underlying = cause.value<Error>();
    if (!underlying.userInfo.isEmpty()) text = SBDictionary::jsonString(underlying.userInfo);
    // No user info, or none that gives JSON, falls back to the description.
    if (text.isEmpty()) text = underlying.description();
  } else {
    text = error.description();
  }
  // Longer texts are cut off at the end.
  return text.left(reasonsLength);
}

QString SBUploadFailureReport::logText(const Error& error) {
  return QStringLiteral("%1 %2: %3").arg(error.domain).arg(error.code).arg(error.description());
}
