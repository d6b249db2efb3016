#include "tests/support/HlsFixture.h"

#include "tests/support/LocalHttpServer.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace testsupport {

namespace {

QByteArray encodedTone(const HlsToneSegment& segment, HlsFixture::Container container) {
  const QString tone = QStringLiteral("%1*sin(2*PI*%2*t)").arg(segment.amplitude).arg(segment.frequency);
  const bool adts = container == HlsFixture::Container::Adts;
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-v", "error", "-f", "lavfi", "-i",
                QStringLiteral("aevalsrc=exprs=%1|%1:s=48000:d=%2").arg(tone).arg(segment.seconds), "-c:a", "aac",
                "-b:a", "128k", "-f", adts ? "adts" : "mpegts", "pipe:1"});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
    ADD_FAILURE() << "ffmpeg cannot encode a segment: " << ffmpeg.readAllStandardError().toStdString();
    return {};
  }
  return ffmpeg.readAllStandardOutput();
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
    if (bytes.isEmpty()) return {};
    fixture.files.insert(QStringLiteral("audio/") + name, bytes);
    fixture.segmentNames_.append(name);
    entries += "#EXTINF:" + QByteArray::number(segments[i].seconds, 'f', 3) + ",\n" + name.toUtf8() + "\n";
    longest = std::max(longest, segments[i].seconds);
  }
  media += "#EXT-X-TARGETDURATION:" + QByteArray::number(std::ceil(longest)) + "\n" + entries + "#EXT-X-ENDLIST\n";
  fixture.files.insert(QStringLiteral("audio/media.m3u8"), media);
  fixture.files.insert(QStringLiteral("master.m3u8"),
                       "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=140000,CODECS=\"mp4a.40.2\"\naudio/media.m3u8\n");
  return fixture;
}

void HlsFixture::serve(LocalHttpServer& server, const QString& folder, const QString& masterName) const {
  for (auto file = files.begin(); file != files.end(); ++file) {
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

QUrl HlsFixture::segmentURL(const LocalHttpServer& server, const QString& folder, int index) const {
  return server.url(folder + QStringLiteral("/audio/") + segmentNames_.value(index));
}

}  // namespace testsupport
