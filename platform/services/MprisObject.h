#pragma once

#include "platform/services/RemoteCommandCenter.h"

#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QVariantMap>

#include <optional>

namespace platform::services {

// The object "/org/mpris/MediaPlayer2" of MprisMediaPlayer: answers the bus's
// property reads and method calls from the now-playing information and the remote
// command center, and announces what changed. Every call gets an answer or an error:
// any client of the session bus can send anything. Main thread.
class MprisObject final : public QDBusVirtualObject {
 public:
  explicit MprisObject(QDBusConnection connection);
  ~MprisObject() override;

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
  // Takes in the now-playing information after it changed; with `announce`, tells
  // the bus the properties that changed and a jump of the position.
  void follow(bool announce);

 private:
  QVariantMap properties(const QString& interface) const;
  QVariantMap metadata() const;
  qlonglong position() const;
  QDBusMessage answer(const QDBusMessage& message, std::optional<RemoteCommandCenter::Command>& command) const;
  QDBusMessage answerProperties(const QDBusMessage& message) const;
  void keepArtwork();

  QDBusConnection connection_;
  QString trackPath_;
  // The position when the information last changed, and the time since then.
  double elapsedAtChange_ = 0;
  QElapsedTimer sinceChange_;
  // The player's properties as last announced, the position aside.
  QVariantMap announced_;
  // The artwork, written once as a file the desktop can show; empty without one.
  QString artworkFile_;
  size_t artworkHash_ = 0;
};

}  // namespace platform::services
