#pragma once

#include <QDBusVirtualObject>
#include <QVariantMap>

namespace platform::services {

// The object "/org/mpris/MediaPlayer2" of MprisMediaPlayer: answers the bus's
// property reads and method calls from the now-playing information and the remote
// command center, and announces changed properties. Main thread.
class MprisObject final : public QDBusVirtualObject {
 public:
  explicit MprisObject(QDBusConnection connection) : connection_(std::move(connection)) {}

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
  // Tells the bus that the player's properties changed.
  void announceChanges();

 private:
  QVariantMap properties(const QString& interface) const;
  QVariantMap metadata() const;
  bool handleProperties(const QDBusMessage& message, const QDBusConnection& connection);
  bool handlePlayer(const QDBusMessage& message, const QDBusConnection& connection);

  QDBusConnection connection_;
};

}  // namespace platform::services
