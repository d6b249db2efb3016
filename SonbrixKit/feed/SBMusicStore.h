#pragma once

#include <QString>
#include <QUrl>

// The music store a tagged song is bought in: configuration the program sets at
// start from its settings, empty (no token, no host swap) until then. Main thread.
class SBMusicStore {
 public:
  static SBMusicStore& shared();

  QString host;          // the store's host in the catalogue's addresses
  QString redirectHost;  // the host that sends a buyer to their country's store
  QString affiliateToken;

  // The song's page with "app=itunes", the affiliate token when set, and the
  // redirecting host in place of the store's.
  QUrl storeLink(const QUrl& trackPage) const;
};
