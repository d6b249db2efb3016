/*
 * Reads a song's properties out of the stored catalogue item, key by key, on each call. The
 * getters go through text and url, which turn a missing key into a null value; the large artwork
 * and store addresses are derived from the stored ones. A reduced copy of the item serves as the
 * purchase record.
 */
#include "studio/songs/QXiTunesMusicMedia.h"

#include "studio/common/SBVocalyneSettings.h"

#include <QStringList>

namespace {

// The keys a purchase record may hold. Others are dropped from it, "mediaType" for one, although
// the song itself still has them.
const QStringList purchaseKeys = {
    "artistId",
    "collectionId",
    "trackId",
    "artistName",
    "collectionName",
    "trackName",
    "collectionCensoredName",
    "trackCensoredName",
    "artistViewUrl",
    "collectionViewUrl",
    "trackViewUrl",
    "previewUrl",
    "artworkUrl60",
    "artworkUrl100",
    "trackTimeMillis",
    "primaryGenreName",
};

}  // namespace

// Values need not be strings: a numeric "trackId" of 12345 reads as "12345".
QString QXiTunesMusicMedia::text(const QString& key) const {
  const QVariant value = metadata_.value(key);
  return value.isValid() ? value.toString() : QString();
}

QUrl QXiTunesMusicMedia::url(const QString& key) const {
  const QString address = text(key);
  return address.isEmpty() ? QUrl() : QUrl(address);
}

QString QXiTunesMusicMedia::identifier() const { return text("trackId"); }
QUrl QXiTunesMusicMedia::artworkThumbURL() const { return url("artworkUrl100"); }

// The size is part of the address, so ".../100x100bb.jpg" becomes ".../600x600bb.jpg". An address
// without "100x100" is returned as it is.
QUrl QXiTunesMusicMedia::artworkURL() const {
  const QString address = text("artworkUrl100");
  return address.isEmpty() ? QUrl() : QUrl(QString(address).replace("100x100", "600x600"));
}

QUrl QXiTunesMusicMedia::streamURL() const { return url("previewUrl"); }

QUrl QXiTunesMusicMedia::itunesURL() const {
  const QString address = text("trackViewUrl");
  if (address.isEmpty()) return {};
  // Joined with "&", so the store address must already carry a query.
  return QUrl(address + "&at=" + SBVocalyneSettings::sharedSettings().musicStoreAffiliateToken());
}

QUrl QXiTunesMusicMedia::permaURL() const { return url("collectionViewUrl"); }
QString QXiTunesMusicMedia::artistName() const { return text("artistName"); }
QString QXiTunesMusicMedia::collectionName() const { return text("collectionName"); }
QString QXiTunesMusicMedia::trackName() const { return text("trackName"); }
QString QXiTunesMusicMedia::censoredTrackName() const { return text("trackCensoredName"); }
QString QXiTunesMusicMedia::genre() const { return text("primaryGenreName"); }
QString QXiTunesMusicMedia::mediaType() const { return text("mediaType"); }

QString QXiTunesMusicMedia::displayTitle() const {
  const QString censored = censoredTrackName();
  return censored.isEmpty() ? trackName() : censored;
}

// Values keep their stored types. An absent key stays absent and is not written as an empty entry.
QVariantMap QXiTunesMusicMedia::songPurchaseDictionary() const {
  QVariantMap purchase;
  for (const QString& key : purchaseKeys) {
    if (metadata_.contains(key)) purchase.insert(key, metadata_.value(key));
  }
  return purchase;
}
