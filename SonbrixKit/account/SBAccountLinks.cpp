/*
 * Loads the service configuration on every call and keeps no copy here.
 */
#include "SonbrixKit/account/SBAccountLinks.h"

#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "platform/foundation/UserDefaults.h"

namespace {
SBServiceConfiguration configuration() {
  return SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
}
}  // namespace

QUrl SBAccountLinks::termsOfService() {
  QString base = configuration().storageBaseURL;
  // Without a storage address the result is an empty URL. A base with or without its closing slash
  // gives the same page.
  if (base.isEmpty()) return {};
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return QUrl(base + QStringLiteral("TOS/TOS_en.html"));
}

QString SBAccountLinks::supportEmail() { return configuration().supportEmail; }
