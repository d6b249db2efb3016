#include "platform/services/MprisMediaPlayer.h"
#include "platform/services/NowPlayingInfoCenter.h"
#include "platform/services/RemoteCommandCenter.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QImage>
#include <QProcess>
#include <QUrl>

using platform::services::MprisMediaPlayer;
using platform::services::NowPlayingInfoCenter;
using platform::services::RemoteCommandCenter;

namespace {

// A session bus of the test's own, with the player's connection and a desktop's.
class NowPlayingMprisTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForReadyRead(10000)) << "no dbus-daemon";
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    player = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "vocalyne-player"));
    desktop = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "vocalyne-desktop"));
    ASSERT_TRUE(player->isConnected() && desktop->isConnected());
  }
  void TearDown() override {
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo({});
    player.reset();
    desktop.reset();
    QDBusConnection::disconnectFromBus("vocalyne-player");
    QDBusConnection::disconnectFromBus("vocalyne-desktop");
    bus.terminate();
    bus.waitForFinished();
  }

  // Calls as the desktop would, while the player's side goes on answering.
  QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                    const QList<QVariant>& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall pending = desktop->asyncCall(message);
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return pending.isFinished(); }));
    return pending.reply();
  }
  bool listed() {
    const QDBusMessage names =
        call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames");
    return names.arguments().value(0).toStringList().contains(MprisMediaPlayer::serviceName);
  }
  QVariantMap playerProperties() {
    const QDBusMessage reply = call(MprisMediaPlayer::serviceName, MprisMediaPlayer::objectPath,
                                    "org.freedesktop.DBus.Properties", "GetAll", {MprisMediaPlayer::playerInterface});
    return qdbus_cast<QVariantMap>(reply.arguments().value(0));
  }

  QProcess bus;
  std::unique_ptr<QDBusConnection> player, desktop;
};

TEST_F(NowPlayingMprisTest, TheBusListsThePlayerWhilePostsPlayAndPassesItsCommandsOn) {
  int nexts = 0;
  const auto next = RemoteCommandCenter::shared().addTarget(RemoteCommandCenter::Command::NextTrack, [&] {
    ++nexts;
    return RemoteCommandCenter::Status::Success;
  });
  const MprisMediaPlayer mpris(*player);
  EXPECT_FALSE(listed()) << "listed before anything plays";

  QImage artwork(8, 8, QImage::Format_RGB32);
  artwork.fill(Qt::red);
  NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo({{NowPlayingInfoCenter::titleKey, "Song, Band"},
                                                           {NowPlayingInfoCenter::artistKey, "@singer"},
                                                           {NowPlayingInfoCenter::albumTitleKey, "Unknown Album"},
                                                           {NowPlayingInfoCenter::artworkKey, artwork},
                                                           {NowPlayingInfoCenter::playbackStateKey, "Playing"},
                                                           {NowPlayingInfoCenter::playbackDurationKey, 24.5},
                                                           {NowPlayingInfoCenter::elapsedPlaybackTimeKey, 1.5}});
  ASSERT_TRUE(listed());
  const QString introspection = call(MprisMediaPlayer::serviceName, MprisMediaPlayer::objectPath,
                                     "org.freedesktop.DBus.Introspectable", "Introspect")
                                    .arguments()
                                    .value(0)
                                    .toString();
  EXPECT_TRUE(introspection.contains("org.mpris.MediaPlayer2.Player")) << introspection.toStdString();

  const QVariantMap properties = playerProperties();
  EXPECT_EQ(properties.value("PlaybackStatus").toString(), "Playing");
  EXPECT_EQ(properties.value("Position").toLongLong(), 1500000);
  EXPECT_TRUE(properties.value("CanGoNext").toBool());
  const QVariantMap metadata = qdbus_cast<QVariantMap>(properties.value("Metadata"));
  EXPECT_EQ(metadata.value("xesam:title").toString(), "Song, Band");
  EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList{"@singer"});
  EXPECT_EQ(metadata.value("xesam:album").toString(), "Unknown Album");
  EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 24500000);
  EXPECT_EQ(QImage(QUrl(metadata.value("mpris:artUrl").toString()).toLocalFile()).pixel(4, 4), QColor(Qt::red).rgb());

  call(MprisMediaPlayer::serviceName, MprisMediaPlayer::objectPath, MprisMediaPlayer::playerInterface, "Next");
  EXPECT_EQ(nexts, 1);

  NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo({});
  EXPECT_FALSE(listed()) << "still listed once nothing plays";
}

}  // namespace
