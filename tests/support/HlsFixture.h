#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <vector>

namespace testsupport {

class LocalHttpServer;

// One segment of a test stream: a steady tone of `frequency` Hz at `amplitude`
// (full scale 1) on both channels, lasting `seconds`.
struct HlsToneSegment {
  double seconds = 0;
  double frequency = 440;
  double amplitude = 0.5;
};

// A small HLS audio stream as a service publishes one: AAC segments that the
// ffmpeg tool encodes, each from its own tone (stereo, 48 kHz), a media playlist
// "audio/media.m3u8" naming them by relative address with their durations, and a
// master playlist "master.m3u8" whose one variant is that media playlist. Any
// server can publish `files`; a LocalHttpServer does so with `serve`.
struct HlsFixture {
  enum class Container { MpegTs, Adts };

  // Fails the test (and leaves `files` empty) when ffmpeg cannot encode a segment.
  static HlsFixture make(const std::vector<HlsToneSegment>& segments, Container container = Container::MpegTs);

  // The stream's files by their path below the stream's folder.
  QMap<QString, QByteArray> files;

  // Publishes every file under `folder` ("/posts/1" gives "/posts/1/master.m3u8"),
  // the master playlist under `masterName`.
  void serve(LocalHttpServer& server, const QString& folder, const QString& masterName = "master.m3u8") const;
  static QUrl masterURL(const LocalHttpServer& server, const QString& folder);
  static QUrl mediaURL(const LocalHttpServer& server, const QString& folder);
  // The address of segment `index` under `folder`.
  QUrl segmentURL(const LocalHttpServer& server, const QString& folder, int index) const;

 private:
  QStringList segmentNames_;
};

}  // namespace testsupport
