/*
 * Turns a song's catalogue page into the address a buyer is sent to, using settings held in one
 * shared object.
 */
#include "SonbrixKit/feed/SBMusicStore.h"

SBMusicStore& SBMusicStore::shared() {
  static SBMusicStore store;
  return store;
}

QUrl SBMusicStore::storeLink(const QUrl& trackPage) const {
  QString link = trackPage.toString(QUrl::FullyEncoded);
  // A page ending in "?i=5" becomes "?i=5&app=itunes"; one without a query starts its own.
  link += trackPage.hasQuery() ? QStringLiteral("&app=itunes") : QStringLiteral("?app=itunes");
  if (!affiliateToken.isEmpty())
    link += QStringLiteral("&at=") + QString::fromUtf8(QUrl::toPercentEncoding(affiliateToken));
  if (!host.isEmpty() && !redirectHost.isEmpty()) link.replace(host, redirectHost);
  return QUrl(link, QUrl::StrictMode);
}
