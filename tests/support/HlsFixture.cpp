/*
 * Builds small HLS audio streams in memory with the ffmpeg tool and publishes them on a
 * LocalHttpServer. `make` encodes the tones one by one and writes the media playlist itself, while
 * `cutTone` has ffmpeg cut one tone into a temporary folder and reads the result back. Both put
 * the segments under "audio/" in `files`, keep their order in `segmentNames_` and finish with
 * `addPlaylists`. When a step fails they return an empty fixture.
 */
#include "tests/support/HlsFixture.h"

#include "tests/support/LocalHttpServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace testsupport {

namespace {

// Runs the ffmpeg tool with `arguments` and `input` on its standard input; its
// standard output, or none (and a failed test) when it fails.
std::optional<QByteArray> runFfmpeg(const QStringList& arguments, const QByteArray& input = {}) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error"} + arguments);
  if (!input.isEmpty()) ffmpeg.write(input);
  // Gives ffmpeg the end of its input; reading "pipe:0", it would otherwise wait for more until
  // the timeout below.
  ffmpeg.closeWriteChannel();
  // The wait also fails when ffmpeg could not be started or runs longer than 60 seconds.
  // ADD_FAILURE marks the test as failed but lets it go on, so callers still have to handle the
  // missing output.
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
    ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
    return std::nullopt;
  }
  return ffmpeg.readAllStandardOutput();
}

// Describes a tone for ffmpeg's lavfi input, with the expression given twice for two equal
// channels: 440 Hz at 0.5 for 2 seconds becomes
// "aevalsrc=exprs=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=48000:d=2".
QString toneSource(const HlsToneSegment& segment, double sampleRate) {
  const QString tone = QStringLiteral("%1*sin(2*PI*%2*t)").arg(segment.amplitude).arg(segment.frequency);
  return QStringLiteral("aevalsrc=exprs=%1|%1:s=%2:d=%3").arg(tone).arg(sampleRate).arg(segment.seconds);
}

QByteArray encodedTone(const HlsToneSegment& segment, HlsFixture::Container container) {
  const bool adts = container == HlsFixture::Container::Adts;
  return runFfmpeg({"-f", "lavfi", "-i", toneSource(segment, 48000), "-c:a", "aac", "-b:a", "128k", "-f",
                    adts ? "adts" : "mpegts", "pipe:1"})
      .value_or(QByteArray());
}

}  // namespace

HlsFixture HlsFixture::make(const std::vector<HlsToneSegment>& segments, Container container) {
  HlsFixture fixture;
  const QString extension = container == Container::Adts ? QStringLiteral("aac") : QStringLiteral("ts");
  double longest = 0;
  QByteArray media = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-MEDIA-SEQUENCE:0\n";
  QByteArray entries;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const QString name = QStringLiteral("segment%1.%2").arg(i).arg(extension);
    const QByteArray bytes = encodedTone(segments[i], container);
    // A new fixture, not the partly filled one, so that `files` is empty after a failure.
    if (bytes.isEmpty()) return {};
    fixture.files.insert(QStringLiteral("audio/") + name, bytes);
    fixture.segmentNames_.append(name);
    entries += "#EXTINF:" + QByteArray::number(segments[i].seconds, 'f', 3) + ",\n" + name.toUtf8() + "\n";
    longest = std::max(longest, segments[i].seconds);
  }
  // HLS wants a whole number that no segment exceeds, so 2.5 and 4.2 seconds give 5. It stands
  // before the entries but is known only after the loop, which is why those are gathered apart.
  media += "#EXT-X-TARGETDURATION:" + QByteArray::number(std::ceil(longest)) + "\n" + entries + "#EXT-X-ENDLIST\n";
  fixture.addPlaylists(media);
  return fixture;
}

HlsFixture HlsFixture::cutTone(const HlsToneSegment& tone, double segmentSeconds, double sampleRate) {
  HlsFixture fixture;
  QTemporaryDir folder;
  const QString playlist = folder.filePath(QStringLiteral("media.m3u8"));
  // A list size of 0 keeps all segments in the playlist; by default ffmpeg lists only the last
  // few, and the loop below would miss the others.
  const QStringList cut{"-f",
                        "lavfi",
                        "-i",
                        toneSource(tone, sampleRate),
                        "-c:a",
                        "aac",
                        "-b:a",
                        "128k",
                        "-f",
                        "hls",
                        "-hls_time",
                        QString::number(segmentSeconds),
                        "-hls_list_size",
                        "0",
                        "-hls_segment_filename",
                        folder.filePath(QStringLiteral("segment%d.ts")),
                        playlist};
  if (!folder.isValid() || !runFfmpeg(cut)) return {};
  QFile media(playlist);
  if (!media.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = media.readAll();
  // What is neither empty nor a tag is a segment's name relative to the playlist, so it serves as
  // file name, key and address alike. The bytes are read now because the folder is deleted on
  // return.
  for (const QByteArray& line : text.split('\n')) {
    if (line.isEmpty() || line.startsWith('#')) continue;
    QFile segment(folder.filePath(QString::fromUtf8(line)));
    if (!segment.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = segment.readAll();
    fixture.files.insert(QStringLiteral("audio/") + QString::fromUtf8(line), bytes);
    fixture.segmentNames_.append(QString::fromUtf8(line));
    fixture.encodedStream += bytes;
  }
  fixture.addPlaylists(text);
  return fixture;
}

long long HlsFixture::framesDecodedByFfmpeg(const QByteArray& media) {
  // One channel of 16-bit samples makes a frame 2 bytes, so 96000 bytes are 48000 frames. The
  // result is 0 when ffmpeg fails.
  return runFfmpeg({"-i", "pipe:0", "-f", "s16le", "-ac", "1", "pipe:1"}, media).value_or(QByteArray()).size() / 2;
}

void HlsFixture::addPlaylists(const QByteArray& media) {
  files.insert(QStringLiteral("audio/media.m3u8"), media);
  files.insert(QStringLiteral("master.m3u8"),
               "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=140000,CODECS=\"mp4a.40.2\"\naudio/media.m3u8\n");
}

void HlsFixture::serve(LocalHttpServer& server, const QString& folder, const QString& masterName) const {
  for (auto file = files.begin(); file != files.end(); ++file) {
    // Only the published name changes; `masterURL` still points at "master.m3u8", whatever
    // `masterName` was.
    const QString name = file.key() == QLatin1String("master.m3u8") ? masterName : file.key();
    server.serve(folder + "/" + name, file.value());
  }
}

QUrl HlsFixture::masterURL(const LocalHttpServer& server, const QString& folder) {
  return server.url(folder + QStringLiteral("/master.m3u8"));
}

QUrl HlsFixture::mediaURL(const LocalHttpServer& server, const QString& folder) {
  return server.url(folder + QStringLiteral("/audio/media.m3u8"));
}

std::vector<QByteArray> HlsFixture::segments() const {
  std::vector<QByteArray> bytes;
  // Goes by the noted names because the map sorts its keys as text, which puts "segment10.ts"
  // before "segment2.ts".
  for (const QString& name : segmentNames_) bytes.push_back(files.value(QStringLiteral("audio/") + name));
  return bytes;
}

QUrl HlsFixture::segmentURL(const LocalHttpServer& server, const QString& folder, int index) const {
  return server.url(folder + QStringLiteral("/audio/") + segmentNames_.value(index));
}

}  // namespace testsupport
