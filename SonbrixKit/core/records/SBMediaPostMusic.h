#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

// A song tagged on a post, as the music catalogue describes it. The three ids take
// JSON text or numbers and keep the decimal text.
struct SBMediaPostMusic {
  QString artistId;
  QString collectionId;
  QString trackId;
  QString artistName;
  QString collectionName;
  QString trackName;
  QString collectionCensoredName;
  QString trackCensoredName;
  QString primaryGenreName;
  QString snsEndpoint;
  QUrl artistViewUrl;
  QUrl collectionViewUrl;
  QUrl trackViewUrl;
  QUrl previewUrl;
  QUrl artworkUrl60;
  QUrl artworkUrl100;
  quint64 trackTimeMillis = 0;  // the song's length
  quint64 clipStartTimeMillis = 0;
  quint64 clipDurationMillis = 0;
  bool isPreviewTrack = false;  // the catalogue's preview clip

  static const platform::mapping::JsonMap<SBMediaPostMusic>& jsonMap();
  // A song as the music catalogue describes it: its ids, names and addresses, its
  // length and whether it is a preview clip (not when the key is missing).
  static std::shared_ptr<SBMediaPostMusic> fromSong(const QVariantMap& song);
};
