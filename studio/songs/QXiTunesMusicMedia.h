#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

// One catalogue song: the store item exactly as received (nulls removed). Every
// property is read from it on each call; a missing key gives a null string or URL.
class QXiTunesMusicMedia {
 public:
  // The length of every catalogue preview, in seconds.
  static constexpr double previewDuration = 30;

  explicit QXiTunesMusicMedia(QVariantMap metadata = {}) : metadata_(std::move(metadata)) {}

  const QVariantMap& metadata() const { return metadata_; }
  void setMetadata(const QVariantMap& metadata) { metadata_ = metadata; }

  QString identifier() const;
  QUrl artworkThumbURL() const;
  // The 600 × 600 artwork.
  QUrl artworkURL() const;
  // The 30-second preview file.
  QUrl streamURL() const;
  // The store page with the affiliate token of the settings.
  QUrl itunesURL() const;
  QUrl permaURL() const;
  QString artistName() const;
  QString collectionName() const;
  QString trackName() const;
  QString censoredTrackName() const;
  QString genre() const;
  QString mediaType() const;
  double duration() const { return previewDuration; }
  // The censored title when there is one, else the title.
  QString displayTitle() const;

  // The store record a backing song keeps: the 16 identifying keys that are present.
  QVariantMap songPurchaseDictionary() const;

 private:
  QString text(const QString& key) const;
  QUrl url(const QString& key) const;

  QVariantMap metadata_;
};
