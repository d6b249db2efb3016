/*
 * Decides whether a link belongs to this application by looking its scheme up among those declared
 * in the information list, which is read again on each call.
 */
#include "SonbrixKit/core/session/SBApplicationManager.h"

#include "platform/foundation/Bundle.h"

bool SBApplicationManager::URLWillOpenThisApp(const QUrl& url) const {
  return !url.scheme().isEmpty() && declaredURLSchemes().contains(url.scheme());
}

QStringList SBApplicationManager::declaredURLSchemes() {
  QStringList schemes;
  const QVariant types =
      platform::foundation::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleURLTypes"));
  // A missing key or an entry of another shape converts to an empty list or map, so it adds no
  // schemes instead of failing.
  for (const QVariant& type : types.toList()) {
    for (const QVariant& scheme : type.toMap().value(QStringLiteral("CFBundleURLSchemes")).toList()) {
      if (scheme.typeId() == QMetaType::QString) schemes << scheme.toString();
    }
  }
  return schemes;
}
