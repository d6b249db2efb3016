/*
 * Gives the song catalogue tests store answers to serve and a local server to serve them from. The
 * free functions build the JSON and image bodies, and the fixture points the catalogue settings at
 * the server before each test, so the client's searches and popular list are fetched from there.
 */
#pragma once

#include "studio/common/SBVocalyneSettings.h"
#include "studio/songs/QXiTunesMusic.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace songstest {

// One catalogue item as the store answers it; `name` makes its addresses unique.
inline QJsonObject storeItem(const QString& name, const QString& base) {
  // The id depends only on the length of the name, so "first" and "other" would both get 1005; use
  // names of different lengths where ids matter.
  return QJsonObject{
      {"trackId", 1000 + name.size()},
      {"trackName", name},
      {"artistName", "Artist " + name},
      {"collectionName", "Album " + name},
      {"trackViewUrl", base + "/store/" + name + "?uo=4"},
      {"previewUrl", base + "/previews/" + name + ".m4a"},
      {"artworkUrl100", base + "/art/" + name + "/100x100bb.png"},
  };
}

inline QByteArray searchAnswer(const QJsonArray& results) {
  return QJsonDocument(QJsonObject{{"resultCount", results.size()}, {"results", results}}).toJson();
}

// PNG is lossless, so a test can compare a decoded pixel with `colour` exactly.
inline QByteArray pngBytes(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A fresh home whose settings point the catalogue at a local server.
class CatalogueTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
    settings.setMusicCatalogueSearchURL(server.url("/"));
    settings.setMusicPopularSongsURL(server.url("/static"));
    settings.setMusicStoreAffiliateToken("token");
  }
  QString base() const { return server.url("").toString(); }

  testsupport::LocalHttpServer server;
  // A reference to the default manager, not a client made for each test.
  QXiTunesMusic& client = QXiTunesMusic::defaultManager();
};

}  // namespace songstest
