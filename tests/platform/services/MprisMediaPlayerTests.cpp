#include "platform/services/MprisMediaPlayer.h"
#include "platform/services/NowPlayingInfoCenter.h"
#include "platform/services/RemoteCommandCenter.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QUrl>
#include <QtNumeric>

using platform::services::MprisMediaPlayer;
using platform::services::NowPlayingInfoCenter;
using platform::services::RemoteCommandCenter;
using testsupport::PrivateSessionBus;

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QVariantMap playing(const QString& id, const QString& title, const QString& state = QStringLiteral("Playing"),
                    double elapsed = 1.5) {
  return {{NowPlayingInfoCenter::contentIdentifierKey, id},    {NowPlayingInfoCenter::titleKey, title},
          {NowPlayingInfoCenter::artistKey, "@singer"},        {NowPlayingInfoCenter::albumTitleKey, "Unknown Album"},
          {NowPlayingInfoCenter::playbackStateKey, state},     {NowPlayingInfoCenter::playbackDurationKey, 24.5},
          {NowPlayingInfoCenter::defaultPlaybackRateKey, 1.0}, {NowPlayingInfoCenter::elapsedPlaybackTimeKey, elapsed}};
}

// The player's connection and a desktop's on a session bus of the test's own.
class NowPlayingMprisTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
    ASSERT_TRUE(player.isConnected() && desktop.isConnected());
  }
  void TearDown() override { NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo({}); }

  QDBusMessage call(const QString& service, const QString& interface, const QString& method,
                    const QList<QVariant>& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, MprisMediaPlayer::objectPath, interface, method);
    message.setArguments(arguments);
    return PrivateSessionBus::call(desktop, message);
  }
  QDBusMessage callPlayer(const QString& method) {
    return call(MprisMediaPlayer::serviceName, MprisMediaPlayer::playerInterface, method);
  }
  bool listed() {
    QDBusMessage names = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                        "org.freedesktop.DBus", "ListNames");
    return PrivateSessionBus::call(desktop, names)
        .arguments()
        .value(0)
        .toStringList()
        .contains(MprisMediaPlayer::serviceName);
  }
  QVariantMap playerProperties() {
    const QDBusMessage reply =
        call(MprisMediaPlayer::serviceName, propertiesInterface, "GetAll", {MprisMediaPlayer::playerInterface});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return qdbus_cast<QVariantMap>(reply.arguments().value(0));
  }
  QVariantMap metadata() { return qdbus_cast<QVariantMap>(playerProperties().value("Metadata")); }
  static QString trackId(const QVariantMap& metadata) {
    return qdbus_cast<QDBusObjectPath>(metadata.value("mpris:trackid")).path();
  }

  PrivateSessionBus bus;
  QDBusConnection player = bus.connect("vocalyne-player");
  QDBusConnection desktop = bus.connect("vocalyne-desktop");
};

TEST_F(NowPlayingMprisTest, TheBusListsThePlayerWhilePostsPlayAndPassesItsCommandsOn) {
  int nexts = 0;
  const auto next = RemoteCommandCenter::shared().addTarget(RemoteCommandCenter::Command::NextTrack, [&] {
    ++nexts;
    return RemoteCommandCenter::Status::Success;
  });
  const MprisMediaPlayer mpris(player);
  EXPECT_FALSE(listed()) << "listed before anything plays";

  QImage artwork(8, 8, QImage::Format_RGB32);
  artwork.fill(Qt::red);
  QVariantMap info = playing("a", "Song, Band");
  info.insert(NowPlayingInfoCenter::artworkKey, artwork);
  NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
  ASSERT_TRUE(listed());
  const QString introspection = call(MprisMediaPlayer::serviceName, "org.freedesktop.DBus.Introspectable", "Introspect")
                                    .arguments()
                                    .value(0)
                                    .toString();
  EXPECT_TRUE(introspection.contains("org.mpris.MediaPlayer2.Player")) << introspection.toStdString();

  const QVariantMap properties = playerProperties();
  EXPECT_EQ(properties.value("PlaybackStatus").toString(), "Playing");
  EXPECT_GE(properties.value("Position").toLongLong(), 1500000);
  EXPECT_LE(properties.value("Position").toLongLong(), 24500000);
  EXPECT_TRUE(properties.value("CanGoNext").toBool());
  const QVariantMap shown = qdbus_cast<QVariantMap>(properties.value("Metadata"));
  EXPECT_EQ(trackId(shown), "/org/vocalyne/radio/post_a");
  EXPECT_EQ(shown.value("xesam:title").toString(), "Song, Band");
  EXPECT_EQ(shown.value("xesam:artist").toStringList(), QStringList{"@singer"});
  EXPECT_EQ(shown.value("xesam:album").toString(), "Unknown Album");
  EXPECT_EQ(shown.value("mpris:length").toLongLong(), 24500000);
  const QString cover = QUrl(shown.value("mpris:artUrl").toString()).toLocalFile();
  EXPECT_EQ(QImage(cover).pixel(4, 4), QColor(Qt::red).rgb());
  // The cover is written once for the post, not at every read of the metadata.
  ASSERT_TRUE(QFile::remove(cover));
  playerProperties();
  metadata();
  EXPECT_FALSE(QFile::exists(cover)) << "a read wrote the cover again";

  callPlayer("Next");
  EXPECT_EQ(nexts, 1);

  NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo({});
  EXPECT_FALSE(listed()) << "still listed once nothing plays";
}

TEST_F(NowPlayingMprisTest, EachPostHasATrackIdOfItsOwn) {
  const MprisMediaPlayer mpris(player);
  QStringList ids;
  for (const char* post : {"a", "b", "a", "f/1 é", "f_1"}) {
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(playing(post, "Song, Band"));
    ids << trackId(metadata());
  }
  EXPECT_EQ(ids.at(0), ids.at(2)) << "the same post, another id";
  EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), 4) << ids.join(", ").toStdString();
}

// While nothing plays the object is on no name, the program's own connection's
// included; while something does, each property has a value of its type however
// little the information says.
TEST_F(NowPlayingMprisTest, TheObjectAnswersOnlyWhileListedAndThenEveryPropertyHasAValue) {
  const MprisMediaPlayer mpris(player);
  const QDBusMessage unlisted =
      call(player.baseService(), propertiesInterface, "GetAll", {MprisMediaPlayer::playerInterface});
  EXPECT_EQ(unlisted.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(unlisted.errorName(), "org.freedesktop.DBus.Error.UnknownObject");

  const QList<QVariantMap> sparse{{{NowPlayingInfoCenter::playbackStateKey, "Paused"}},
                                  {{NowPlayingInfoCenter::titleKey, QVariant()}, {"unknown", 3}},
                                  {{NowPlayingInfoCenter::playbackDurationKey, qQNaN()},
                                   {NowPlayingInfoCenter::elapsedPlaybackTimeKey, -1e300},
                                   {NowPlayingInfoCenter::artworkKey, QImage()}}};
  for (const QVariantMap& info : sparse) {
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
    for (const QString& interface : {MprisMediaPlayer::rootInterface, MprisMediaPlayer::playerInterface}) {
      const QDBusMessage all = call(MprisMediaPlayer::serviceName, propertiesInterface, "GetAll", {interface});
      ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
      const QVariantMap properties = qdbus_cast<QVariantMap>(all.arguments().value(0));
      for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
        const QDBusMessage one =
            call(MprisMediaPlayer::serviceName, propertiesInterface, "Get", {interface, property.key()});
        EXPECT_EQ(one.type(), QDBusMessage::ReplyMessage) << property.key().toStdString();
      }
    }
    const QVariantMap shown = metadata();
    EXPECT_EQ(trackId(shown), "/org/vocalyne/radio/post_");
    EXPECT_FALSE(shown.contains("xesam:title"));
    EXPECT_EQ(playerProperties().value("Position").toLongLong(), 0);
  }
}

TEST_F(NowPlayingMprisTest, EveryChangeOfPostAndStatusIsAnnouncedWithItsNewValueAndAJumpWithSeeked) {
  const MprisMediaPlayer mpris(player);
  testsupport::BusSignalListener applet(bus, MprisMediaPlayer::serviceName);
  auto& center = NowPlayingInfoCenter::defaultCenter();
  center.setNowPlayingInfo(playing("a", "First, Band"));
  ASSERT_TRUE(applet.following(player));

  center.setNowPlayingInfo(playing("a", "First, Band", "Paused", 2));
  EXPECT_TRUE(applet.hears({"PropertiesChanged", "{'PlaybackStatus': <'Paused'>}"}));
  center.setNowPlayingInfo(playing("a", "First, Band", "Playing", 2));
  EXPECT_TRUE(applet.hears({"PropertiesChanged", "{'PlaybackStatus': <'Playing'>}"}));

  center.setNowPlayingInfo(playing("b", "Second, Band", "Playing", 0));
  EXPECT_TRUE(applet.hears(
      {"PropertiesChanged", "'Metadata'", "'/org/vocalyne/radio/post_b'", "'xesam:title': <'Second, Band'>"}));

  center.setNowPlayingInfo(playing("b", "Second, Band", "Playing", 20));
  EXPECT_TRUE(applet.hears({"Seeked", "int64 20000000"}));

  // A change of nothing the desktop shows says nothing; a pause with it shows only the status.
  applet.forget();
  center.setNowPlayingInfo(playing("b", "Second, Band", "Playing", 20));
  center.setNowPlayingInfo(playing("b", "Second, Band", "Paused", 20));
  ASSERT_TRUE(applet.hears({"PlaybackStatus"}));
  EXPECT_EQ(applet.heard().filter("Seeked").size(), 0) << applet.heard().join('\n').toStdString();
  EXPECT_EQ(applet.heard().filter("Metadata").size(), 0) << applet.heard().join('\n').toStdString();
  EXPECT_EQ(playerProperties().value("Position").toLongLong(), 20000000) << "a paused position stands";
}

// Any client of the session bus can send anything: in every state of the player each
// call gets an answer or an error, and the player goes on.
TEST_F(NowPlayingMprisTest, EveryMethodAndPropertyAnswersOrRefusesOddCallsInEveryState) {
  int commands = 0;
  std::vector<std::shared_ptr<void>> targets;
  for (const auto command : {RemoteCommandCenter::Command::Play, RemoteCommandCenter::Command::Pause,
                             RemoteCommandCenter::Command::TogglePlayPause, RemoteCommandCenter::Command::NextTrack,
                             RemoteCommandCenter::Command::PreviousTrack}) {
    targets.push_back(RemoteCommandCenter::shared().addTarget(command, [&] {
      ++commands;
      return RemoteCommandCenter::Status::CommandFailed;
    }));
  }
  const MprisMediaPlayer mpris(player);
  const struct {
    const char* state;
    QVariantMap info;
  } states[] = {
      {"nothing plays", {}},
      {"loading",
       {{NowPlayingInfoCenter::contentIdentifierKey, "a"}, {NowPlayingInfoCenter::playbackStateKey, "Paused"}}},
      {"playing", playing("a", "Song, Band")},
      {"paused", playing("a", "Song, Band", "Paused")},
      {"stopped", {}}};
  for (const auto& state : states) {
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(state.info);
    QStringList names{player.baseService()};
    if (!state.info.isEmpty()) names << MprisMediaPlayer::serviceName;
    for (const QString& name : names) {
      const testsupport::OddCallsReport report = testsupport::callEverythingOddly(desktop, name);
      EXPECT_TRUE(report.unanswered.isEmpty())
          << state.state << " on " << name.toStdString() << ": " << report.unanswered.join('\n').toStdString();
      EXPECT_EQ(report.objects.contains(MprisMediaPlayer::objectPath), !state.info.isEmpty())
          << state.state << ": " << report.objects.join(", ").toStdString();
      EXPECT_GT(report.calls, state.info.isEmpty() ? 10 : 300) << state.state;
    }
  }
  EXPECT_GT(commands, 0) << "the right calls came through";
}

}  // namespace
