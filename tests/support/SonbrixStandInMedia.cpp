#include "tests/support/SonbrixStandInMedia.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace testsupport {

namespace {
// Where the streaming host keeps a post's audio (as a post's audio address names it).
const QString streamPattern =
    QStringLiteral(R"(^/vorpath/_definst_/smil:amazons3/%1/vocalyne/p/([^/]+)/audio\.smil/(.+)$)");
const QString streamMaster = QStringLiteral("playlist.m3u8");
const QString videoFolder = QStringLiteral("/videos/");
const QString videoExtension = QStringLiteral(".mp4");
constexpr double segmentSeconds = 2;
constexpr int segmentsPerStream = 3;
constexpr double lowestPitch = 220;
}  // namespace

std::optional<SonbrixStandInMedia::StreamFile> SonbrixStandInMedia::streamFileOf(const QString& path) {
  static const QRegularExpression stream(streamPattern.arg(bucket));
  const QRegularExpressionMatch match = stream.match(path);
  if (!match.hasMatch()) return std::nullopt;
  const QString file = match.captured(2);
  return StreamFile{match.captured(1), file == streamMaster ? QStringLiteral("master.m3u8") : file};
}

QString SonbrixStandInMedia::streamPath(const QString& postId, const QString& file) {
  return QStringLiteral("/vorpath/_definst_/smil:amazons3/%1/vocalyne/p/%2/audio.smil/%3").arg(bucket, postId, file);
}

QString SonbrixStandInMedia::videoPath(const QString& postId) { return videoFolder + postId + videoExtension; }

std::optional<QString> SonbrixStandInMedia::postOfVideoPath(const QString& path) {
  if (!path.startsWith(videoFolder) || !path.endsWith(videoExtension)) return std::nullopt;
  return path.mid(videoFolder.size(), path.size() - videoFolder.size() - videoExtension.size());
}

double SonbrixStandInMedia::pitchOf(qsizetype postIndex) {
  return lowestPitch * std::pow(2.0, double(postIndex % 24) / 12);
}

SonbrixStandInMedia::~SonbrixStandInMedia() {
  stopping_ = true;
  if (ahead_.joinable()) ahead_.join();
}

void SonbrixStandInMedia::makeAudioAhead(QList<std::pair<QString, qsizetype>> posts) {
  if (ahead_.joinable()) return;
  ahead_ = std::thread([this, posts = std::move(posts)] {
    for (const auto& [postId, postIndex] : posts) {
      if (stopping_) return;
      audioOf(postId, postIndex);
    }
  });
}

HlsFixture SonbrixStandInMedia::audioOf(const QString& postId, qsizetype postIndex) {
  {
    std::lock_guard lock(mutex_);
    const auto found = streams_.find(postId);
    if (found != streams_.end()) return *found;
  }
  // Encoded outside the lock, so that what is made already is served meanwhile.
  HlsFixture made = HlsFixture::cutTone({segmentSeconds * segmentsPerStream, pitchOf(postIndex), 0.4}, segmentSeconds);
  std::lock_guard lock(mutex_);
  const auto found = streams_.find(postId);
  return found != streams_.end() ? *found : *streams_.insert(postId, std::move(made));
}

std::optional<QByteArray> SonbrixStandInMedia::streamFile(const StreamFile& file, qsizetype postIndex) {
  const HlsFixture stream = audioOf(file.postId, postIndex);
  const auto found = stream.files.constFind(file.file);
  if (found == stream.files.constEnd()) return std::nullopt;
  return *found;
}

QByteArray SonbrixStandInMedia::video(const QString& postId, qsizetype postIndex) {
  std::lock_guard lock(mutex_);
  auto found = videos_.find(postId);
  if (found != videos_.end()) return *found;
  // A file, not a pipe, so that the index comes first as a downloaded video's does.
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("video.mp4"));
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-v",         "error",
                "-f",         "lavfi",
                "-i",         "testsrc2=size=240x240:rate=24:duration=2",
                "-f",         "lavfi",
                "-i",         QStringLiteral("sine=frequency=%1:duration=2").arg(pitchOf(postIndex)),
                "-c:v",       "libx264",
                "-pix_fmt",   "yuv420p",
                "-preset",    "ultrafast",
                "-c:a",       "aac",
                "-shortest",  "-movflags",
                "+faststart", path});
  const bool made =
      ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
  QFile file(path);
  const QByteArray video = made && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  if (!video.isEmpty()) videos_.insert(postId, video);
  return video;
}

}  // namespace testsupport
