#pragma once

#include "tests/support/HlsFixture.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace testsupport {

// The media the stand-in's posts name: a post's audio as its streaming host publishes
// it (an HLS playlist of AAC segments cut from one encode of a few seconds of a tone of
// the post's own pitch, so that each segment goes on where the one before stopped), its
// video file (a test pattern with that tone, each picture numbered along its top edge as
// the synthetic camera numbers its frames) and its project as the studio posts one, to
// import or join: the app data (a layout of two cells side by side, a take in each) and
// the takes' sound beside the video ("app-data/sound", the takes' AAC files one after
// another: the post's pitch on the left, a fifth above on the right). The audio is made
// ahead on a thread of its own when asked to, else the first time it is asked for;
// videos and projects always then. Thread-safe.
class SonbrixStandInMedia {
 public:
  static inline const QString bucket = QStringLiteral("standin");

  SonbrixStandInMedia() = default;
  ~SonbrixStandInMedia();
  SonbrixStandInMedia(const SonbrixStandInMedia&) = delete;
  SonbrixStandInMedia& operator=(const SonbrixStandInMedia&) = delete;

  // Starts making the audio of these posts (id and place), in this order, off the
  // request path; a request for one not yet made makes it at once.
  void makeAudioAhead(QList<std::pair<QString, qsizetype>> posts);

  // The post whose audio a path on the streaming host names, with the file it asks
  // for below the post's stream ("master.m3u8", "audio/segment0.ts"); none for another path.
  struct StreamFile {
    QString postId;
    QString file;
  };
  static std::optional<StreamFile> streamFileOf(const QString& path);
  // The path on the streaming host of a file of a post's stream ("audio/media.m3u8").
  static QString streamPath(const QString& postId, const QString& file);
  // The post whose file a path on the API's host names below "/media/<post>/", with that
  // file ("video.mp4", "app-data/sound"); none for another path.
  static std::optional<StreamFile> mediaFileOf(const QString& path);
  static inline const QString videoFile = QStringLiteral("video.mp4");
  static inline const QString soundFile = QStringLiteral("app-data/sound");
  // The rate of a post's video: its picture n shows from n / rate seconds on.
  static constexpr int videoFramesPerSecond = 24;

  // A post's project: its app data as the post's "appData" text carries it, and its sound.
  struct Project {
    QByteArray appData;
    QByteArray sound;
  };

  // The stream's file of the post at `postIndex` (its place gives its pitch); null
  // when the stream has no such file.
  std::optional<QByteArray> streamFile(const StreamFile& file, qsizetype postIndex);
  // The post's video file, empty when it cannot be made.
  QByteArray video(const QString& postId, qsizetype postIndex);
  // The post's project; none when its takes cannot be made.
  std::optional<Project> project(const QString& postId, qsizetype postIndex);
  // The pitch of the post at `postIndex`, in Hz: a semitone apart from its neighbours'.
  static double pitchOf(qsizetype postIndex);

 private:
  // The post's audio, made now unless it was made before.
  HlsFixture audioOf(const QString& postId, qsizetype postIndex);

  std::mutex mutex_;
  QHash<QString, HlsFixture> streams_;
  QHash<QString, QByteArray> videos_;
  QHash<QString, Project> projects_;
  std::atomic<bool> stopping_ = false;
  std::thread ahead_;
};

}  // namespace testsupport
