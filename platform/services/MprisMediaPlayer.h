#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace platform::services {

class MprisObject;

// The desktop's media-player interface on the session bus: while the now-playing
// information names something, the bus lists the player as
// "org.mpris.MediaPlayer2.vocalyne", whose object "/org/mpris/MediaPlayer2" shows
// that information (status, a track id of each item's own, title, artist, album,
// length, position, artwork as a cached file), announces its changes and passes
// Play, Pause, PlayPause, Next and Previous to the remote command center; media keys
// and the desktop's player applets drive the program through it. While nothing
// plays, neither the name nor the object is on the bus. Main thread.
class MprisMediaPlayer {
 public:
  static inline const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.vocalyne");
  static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
  static inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
  static inline const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");

  // Follows the now-playing information on `connection` until it goes; a
  // connection that is not connected leaves it idle.
  explicit MprisMediaPlayer(QDBusConnection connection = QDBusConnection::sessionBus());
  ~MprisMediaPlayer();
  MprisMediaPlayer(const MprisMediaPlayer&) = delete;
  MprisMediaPlayer& operator=(const MprisMediaPlayer&) = delete;

  bool isListed() const { return listed_; }

 private:
  void follow();
  void list();
  void unlist();

  QDBusConnection connection_;
  std::unique_ptr<MprisObject> object_;
  std::shared_ptr<void> observation_;
  bool listed_ = false;
};

}  // namespace platform::services
