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
  // One steady tone encoded as one stream at `sampleRate` and cut by ffmpeg's HLS
  // muxer into MPEG-TS segments of about `segmentSeconds`, as a service cuts a
  // post's sound: each segment goes on where the one before stopped. The same
  // files and names as `make`; `encodedStream` holds the segments joined.
  static HlsFixture cutTone(const HlsToneSegment& tone, double segmentSeconds, double sampleRate = 48000);

  // The frames the ffmpeg tool decodes from `media` at its own rate: an outside count to check ours by.
  static long long framesDecodedByFfmpeg(const QByteArray& media);

  // The stream's files by their path below the stream's folder.
  QMap<QString, QByteArray> files;
  QByteArray encodedStream;

  // Publishes every file under `folder` ("/posts/1" gives "/posts/1/master.m3u8"),
  // the master playlist under `masterName`.
  void serve(LocalHttpServer& server, const QString& folder, const QString& masterName = "master.m3u8") const;
  static QUrl masterURL(const LocalHttpServer& server, const QString& folder);
  static QUrl mediaURL(const LocalHttpServer& server, const QString& folder);
  // The segments' bytes, in playlist order.
  std::vector<QByteArray> segments() const;
  // The address of segment `index` under `folder`.
  QUrl segmentURL(const LocalHttpServer& server, const QString& folder, int index) const;

 private:
  void addPlaylists(const QByteArray& media);

  QStringList segmentNames_;
};

}  // namespace testsupport
