/*
 * Decides which links may leave the program and passes those on to the application object. open
 * tests an address with isOpenable before it asks for a handler, so a refused one is never handed
 * over.
 */
#include "SonbrixKit/core/net/SBOutsideAddress.h"

#include "platform/ui/controllers/Application.h"

#include <QRegularExpression>
#include <QStringList>

bool SBOutsideAddress::isOpenable(const QUrl& address) {
  static const QRegularExpression schemeSyntax(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
  static const QStringList refused = {QStringLiteral("file"), QStringLiteral("javascript"), QStringLiteral("data")};
  if (!address.isValid()) return false;
  const QString scheme = address.scheme().toLower();
  // A web address needs a host; other schemes, as in "mailto:", may do without one.
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !address.host().isEmpty();
  // A relative address has an empty scheme, which fails the pattern.
  return schemeSyntax.match(scheme).hasMatch() && !refused.contains(scheme);
}

bool SBOutsideAddress::open(const QUrl& address) {
  auto& application = platform::ui::Application::shared();
  if (!isOpenable(address) || !application.canOpenURL(address)) return false;
  application.openURL(address);
  return true;
}
