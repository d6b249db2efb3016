#pragma once

#include "tests/support/HlsFixture.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace testsupport {

// The media the stand-in's posts name, each made the first time it is asked for: a
// post's audio as its streaming host publishes it (an HLS playlist of AAC segments,
// a few seconds of a tone of the post's own pitch) and its video file (a test
// pattern with that tone). Thread-safe.
class SonbrixStandInMedia {
 public:
  static inline const QString bucket = QStringLiteral("standin");

  // The post whose audio a path on the streaming host names, with the file it asks
  // for below the post's stream ("master.m3u8", "audio/segment0.ts"); none for another path.
  struct StreamFile {
    QString postId;
    QString file;
  };
  static std::optional<StreamFile> streamFileOf(const QString& path);
  // The path of a post's video file on the pictures' server.
  static QString videoPath(const QString& postId);
  static std::optional<QString> postOfVideoPath(const QString& path);

  // The stream's file of the post at `postIndex` (its place gives its pitch); null
  // when the stream has no such file.
  std::optional<QByteArray> streamFile(const StreamFile& file, qsizetype postIndex);
  // The post's video file, empty when it cannot be made.
  QByteArray video(const QString& postId, qsizetype postIndex);
  // The pitch of the post at `postIndex`, in Hz: a semitone apart from its neighbours'.
  static double pitchOf(qsizetype postIndex);

 private:
  std::mutex mutex_;
  QHash<QString, HlsFixture> streams_;
  QHash<QString, QByteArray> videos_;
};

}  // namespace testsupport
