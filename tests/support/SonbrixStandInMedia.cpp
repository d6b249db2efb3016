/*
 * Makes the posts' tones, test videos and project takes, keeps them in memory and finds which of
 * them a request path names. A path goes through streamFileOf or mediaFileOf to a post id and file
 * name; streamFile, video or project then looks that id up and makes what is missing. The post's
 * index sets the pitch, but the caches are keyed by id alone, so the index a post is first made
 * with decides its sound. One mutex guards the three caches, which the thread of makeAudioAhead
 * shares with the callers. Videos and projects need an ffmpeg that can be started by name.
 */
#include "tests/support/SonbrixStandInMedia.h"

#include "platform/capture/SyntheticCamera.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
const QString mediaPattern = QStringLiteral(R"(^/media/([^/]+)/(video\.mp4|app-data/sound)$)");
constexpr double segmentSeconds = 2;
constexpr int segmentsPerStream = 3;
constexpr double lowestPitch = 220;
// A post's video and its project's takes: the shortest recording the studio makes.
constexpr double postSeconds = 6;
// The project's layout: the studio's two cells side by side, in its square frame.
const QString projectLayout = QStringLiteral("1");
// Read by index together with takePitchSteps, so a further cell needs an entry in both. Two widths
// of 480 fill the 960 of the project's dimension.
const QStringList takeFrames = {QStringLiteral("{{0, 0}, {480, 960}}"), QStringLiteral("{{480, 0}, {480, 960}}")};
constexpr double takePitchSteps[] = {1.0, 1.5};

// The filter that draws each picture's number along its top edge as the synthetic
// camera draws its counter: blocks of a 32nd of the width, most significant bit first,
// white for a one and black for a zero, without colour.
QString frameCounter() {
  using platform::capture::SyntheticCamera;
  const QString strip = QStringLiteral("lt(Y,H/32)*lt(X,W*%1/32)").arg(SyntheticCamera::counterBits);
  // Block floor(X*32/W) shows the bit of weight 2^(counterBits - 1 - block): for picture 5, binary
  // 101, the last three blocks are one, zero, one.
  const QString bit = QStringLiteral("mod(floor(N/pow(2,%1-floor(X*32/W))),2)").arg(SyntheticCamera::counterBits - 1);
  // The quotes keep the commas inside the expressions from ending the filter. The first arg call
  // fills %1 and %2 together and the next two take the lowest place left, so the luma of a one has
  // to come before that of a zero.
  return QStringLiteral("geq=lum='if(%1,if(%2,%3,%4),lum(X,Y))':cb='if(%1,128,cb(X,Y))':cr='if(%1,128,cr(X,Y))'")
      .arg(strip, bit)
      .arg(SyntheticCamera::oneLuma)
      .arg(SyntheticCamera::zeroLuma);
}

// What the ffmpeg tool makes of `arguments` as a file named `name`; empty when it fails.
// A file, not a pipe, so that an MP4's index comes first as a downloaded one's does.
QByteArray madeByFfmpeg(const QStringList& arguments, const QString& name) {
  const QTemporaryDir folder;
  const QString path = folder.filePath(name);
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments + QStringList{path});
  // A tool that cannot start, runs past two minutes, crashes or reports an error counts as failed,
  // and then a partly written file is not read.
  const bool made =
      ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
  QFile file(path);
  return made && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The file part may hold slashes, so "audio/segment0.ts" comes out whole. "playlist.m3u8" becomes
// "master.m3u8", the name the stream's files are looked up by.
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

std::optional<SonbrixStandInMedia::StreamFile> SonbrixStandInMedia::mediaFileOf(const QString& path) {
  static const QRegularExpression media(mediaPattern);
  const QRegularExpressionMatch match = media.match(path);
  if (!match.hasMatch()) return std::nullopt;
  return StreamFile{match.captured(1), match.captured(2)};
}

// Twelve steps double the pitch: index 0 gives 220 Hz, 12 gives 440, and 24 is back at 220.
double SonbrixStandInMedia::pitchOf(qsizetype postIndex) {
  return lowestPitch * std::pow(2.0, double(postIndex % 24) / 12);
}

SonbrixStandInMedia::~SonbrixStandInMedia() {
  // Set before the join, so that the thread stops after the tone it is at instead of working
  // through its list. The join keeps the caches alive until the thread has let go of them.
  stopping_ = true;
  if (ahead_.joinable()) ahead_.join();
}

void SonbrixStandInMedia::makeAudioAhead(QList<std::pair<QString, qsizetype>> posts) {
  // The thread stays joinable after its work is done, so a second call does nothing, whatever its
  // list.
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
  // Another thread may have made the same tone meanwhile. The one stored first wins, so that later
  // requests get a playlist and segments of one encode.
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
  // Held while ffmpeg runs, unlike in audioOf: a second request for the same video waits and finds
  // it made, and other lookups wait as well.
  std::lock_guard lock(mutex_);
  auto found = videos_.find(postId);
  if (found != videos_.end()) return *found;
  const QString seconds = QString::number(postSeconds);
  // clang-format off
  const QByteArray video = madeByFfmpeg(
      {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=256x256:rate=%1:duration=%2").arg(videoFramesPerSecond).arg(seconds),
       "-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=%2").arg(pitchOf(postIndex)).arg(seconds),
       "-vf", frameCounter(),
       "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast",
       "-c:a", "aac",
       "-shortest", "-movflags", "+faststart"},
      videoFile);
  // clang-format on
  if (!video.isEmpty()) videos_.insert(postId, video);
  // A failed attempt is not stored, so the next request tries again.
  return video;
}

std::optional<SonbrixStandInMedia::Project> SonbrixStandInMedia::project(const QString& postId, qsizetype postIndex) {
  std::lock_guard lock(mutex_);
  const auto found = projects_.constFind(postId);
  if (found != projects_.constEnd()) return *found;
  Project made;
  QJsonArray clips;
  for (qsizetype take = 0; take < takeFrames.size(); ++take) {
    const QByteArray audio = madeByFfmpeg({"-f", "lavfi", "-i",
                                           QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100")
                                               .arg(pitchOf(postIndex) * takePitchSteps[take])
                                               .arg(postSeconds),
                                           "-c:a", "aac", "-b:a", "96k"},
                                          QStringLiteral("take.m4a"));
    // One failed take gives up the project before anything is stored, so no app data describes
    // half the sound.
    if (audio.isEmpty()) return std::nullopt;
    // Order matters: the second take begins at the byte given by the first clip's "fileSize".
    made.sound += audio;
    clips.append(QJsonObject{{QStringLiteral("spotID"), QString::number(take)},
                             {QStringLiteral("volume"), 1},
                             {QStringLiteral("pan"), 0},
                             {QStringLiteral("duration"), postSeconds},
                             {QStringLiteral("frame"), takeFrames[take]},
                             {QStringLiteral("fileSize"), audio.size()}});
  }
  const QJsonObject appData{{QStringLiteral("frameID"), projectLayout},
                            {QStringLiteral("ratio_"), 0},
                            {QStringLiteral("dimension_"), QStringLiteral("{960, 960}")},
                            {QStringLiteral("duration_"), postSeconds},
                            {QStringLiteral("clips"), clips}};
  made.appData = QJsonDocument(appData).toJson(QJsonDocument::Compact);
  projects_.insert(postId, made);
  return made;
}

}  // namespace testsupport
