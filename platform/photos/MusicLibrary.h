#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace platform::photos {

// One song of the music library, as its file's tags describe it.
struct MusicItem {
  QUrl assetURL;  // the local file
  QString title;  // the file's name without extension when the tags have none
  QString artist;
  QString albumTitle;
  double duration = 0;  // seconds
  QImage artwork;       // null when the file carries none
};

// What to look for: every field that is not empty must equal the item's (case-sensitive).
struct MusicQuery {
  QString artist;
  QString albumTitle;
  QString title;
};

// The user's music: the audio files under the XDG music folder (XDG_MUSIC_DIR, else
// the desktop's standard folder), read with their tags on each query. Any thread.
class MusicLibrary {
 public:
  static QString folder();
  // The matching items, in the order of their paths.
  static std::vector<MusicItem> items(const MusicQuery& query);
  // The tags of one file; none when it holds no audio.
  static std::optional<MusicItem> itemAtPath(const QString& path);
};

}  // namespace platform::photos
