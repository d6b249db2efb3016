#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace platform::services {

// What the desktop shows as playing now (its media controls, the lock screen):
// one dictionary under the keys below, replaced whole by the player. Observers
// (the session-bus adaptor) hear every change. Main thread.
class NowPlayingInfoCenter {
 public:
  // The id of the item, which tells one item from the next (the desktop's track id).
  static inline const QString contentIdentifierKey = QStringLiteral("contentIdentifier");
  static inline const QString titleKey = QStringLiteral("title");
  static inline const QString artistKey = QStringLiteral("artist");
  static inline const QString albumTitleKey = QStringLiteral("albumTitle");
  // A QImage.
  static inline const QString artworkKey = QStringLiteral("artwork");
  static inline const QString playbackDurationKey = QStringLiteral("playbackDuration");
  static inline const QString defaultPlaybackRateKey = QStringLiteral("defaultPlaybackRate");
  static inline const QString elapsedPlaybackTimeKey = QStringLiteral("elapsedPlaybackTime");
  // "Playing", "Paused" or "Stopped", as the player says.
  static inline const QString playbackStateKey = QStringLiteral("playbackState");

  using Observer = std::function<void()>;

  static NowPlayingInfoCenter& defaultCenter();

  const QVariantMap& nowPlayingInfo() const { return info_; }
  // An empty dictionary says that nothing plays.
  void setNowPlayingInfo(QVariantMap info);
  // Calls `observer` after every change while the token lives.
  [[nodiscard]] std::shared_ptr<void> observe(Observer observer);

 private:
  QVariantMap info_;
  std::vector<std::weak_ptr<Observer>> observers_;
};

}  // namespace platform::services
