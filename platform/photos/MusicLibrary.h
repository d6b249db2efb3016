#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace platform::photos {

// One song of the music library, as its file's tags describe it.
struct MusicItem {
  QUrl assetURL;  // the local file; empty for a cloud item
  QString title;  // the file's name without extension when the tags have none
  QString artist;
  QString albumTitle;
  double duration = 0;  // seconds
  QImage artwork;       // null when the file carries none
  // How often the user played it: the players' "FMPS_Playcount" tag; 0 without one.
  int playCount = 0;
  // The song may not be used elsewhere: an "m4p" file (a copy-protected purchase) or
  // a file this user may not read (its tags then are unknown).
  bool isProtectedAsset = false;
  // The library lists the song but its file is not on this disk: a link in the music
  // folder whose target is missing. It has no asset URL.
  bool isCloudItem = false;
};

// Whether the user lets the app read the music library (the values the platform numbers).
enum class MusicAuthorizationStatus { NotDetermined = 0, Denied = 1, Restricted = 2, Authorized = 3 };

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
  // The tags of one file; none when it holds no audio. A missing link target gives a
  // cloud item and an unreadable file a protected one, both named after the file.
  static std::optional<MusicItem> itemAtPath(const QString& path);

  // The stored answer under `authorizationStatusKey` of the standard user defaults
  // when there is one (a request stores it; tests and administrators set it). Before
  // any answer: not determined while the readable music folder holds songs, so that
  // the program asks once as a phone does; authorized for an absent or songless
  // folder (nothing to ask about); denied when the folder exists but may not be read.
  static inline const QString authorizationStatusKey = QStringLiteral("MusicLibraryAuthorizationStatus");
  static MusicAuthorizationStatus authorizationStatus();
  // The program's own question is the asking: a not-determined status is settled by the
  // folder's readability and stored. `handler` gets the answer on a background queue.
  static void requestAuthorization(std::function<void(MusicAuthorizationStatus)> handler);
  // No cloud music service exists on the desktop: always restricted.
  static MusicAuthorizationStatus cloudServiceAuthorizationStatus() { return MusicAuthorizationStatus::Restricted; }
};

}  // namespace platform::photos
