#include "platform/services/MprisObject.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/services/MprisMediaPlayer.h"
#include "platform/services/NowPlayingInfoCenter.h"
#include "platform/services/RemoteCommandCenter.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QImage>
#include <QUrl>

#include <cmath>

namespace platform::services {

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString trackPath = QStringLiteral("/org/vocalyne/radio/track");
constexpr double microseconds = 1e6;

const char* const introspection = R"(
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
    <method name="SetPosition"><arg name="TrackId" type="o" direction="in"/><arg name="Position" type="x" direction="in"/></method>
    <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
)";

const QVariantMap& nowPlaying() { return NowPlayingInfoCenter::defaultCenter().nowPlayingInfo(); }

qlonglong inMicroseconds(const QString& key) { return std::llround(nowPlaying().value(key).toDouble() * microseconds); }

// The artwork as a file the desktop can show; empty without one.
QString artworkFile() {
  const QImage artwork = nowPlaying().value(NowPlayingInfoCenter::artworkKey).value<QImage>();
  if (artwork.isNull()) return {};
  const QString folder = foundation::StandardPaths::caches();
  const QString path = QDir(folder).filePath(QStringLiteral("NowPlayingArtwork.png"));
  return QDir().mkpath(folder) && artwork.save(path, "PNG") ? QUrl::fromLocalFile(path).toString() : QString();
}

QString playbackStatus() {
  if (nowPlaying().isEmpty()) return QStringLiteral("Stopped");
  return nowPlaying().value(NowPlayingInfoCenter::playbackStateKey, QStringLiteral("Paused")).toString();
}

}  // namespace

QString MprisObject::introspect(const QString&) const { return QString::fromLatin1(introspection); }

QVariantMap MprisObject::metadata() const {
  QVariantMap data{
      {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackPath))},
      {QStringLiteral("xesam:title"), nowPlaying().value(NowPlayingInfoCenter::titleKey)},
      {QStringLiteral("xesam:artist"), QStringList{nowPlaying().value(NowPlayingInfoCenter::artistKey).toString()}},
      {QStringLiteral("xesam:album"), nowPlaying().value(NowPlayingInfoCenter::albumTitleKey)},
      {QStringLiteral("mpris:length"), inMicroseconds(NowPlayingInfoCenter::playbackDurationKey)}};
  const QString artwork = artworkFile();
  if (!artwork.isEmpty()) data.insert(QStringLiteral("mpris:artUrl"), artwork);
  return data;
}

QVariantMap MprisObject::properties(const QString& interface) const {
  if (interface == MprisMediaPlayer::rootInterface) {
    return {{QStringLiteral("CanQuit"), false},
            {QStringLiteral("CanRaise"), false},
            {QStringLiteral("HasTrackList"), false},
            {QStringLiteral("Identity"), QStringLiteral("Vocalyne")},
            {QStringLiteral("SupportedUriSchemes"), QStringList()},
            {QStringLiteral("SupportedMimeTypes"), QStringList()}};
  }
  if (interface != MprisMediaPlayer::playerInterface) return {};
  const auto& commands = RemoteCommandCenter::shared();
  using Command = RemoteCommandCenter::Command;
  return {{QStringLiteral("PlaybackStatus"), playbackStatus()},
          {QStringLiteral("Rate"), 1.0},
          {QStringLiteral("Metadata"), metadata()},
          {QStringLiteral("Volume"), 1.0},
          {QStringLiteral("Position"), inMicroseconds(NowPlayingInfoCenter::elapsedPlaybackTimeKey)},
          {QStringLiteral("MinimumRate"), 1.0},
          {QStringLiteral("MaximumRate"), 1.0},
          {QStringLiteral("CanGoNext"), commands.hasTarget(Command::NextTrack)},
          {QStringLiteral("CanGoPrevious"), commands.hasTarget(Command::PreviousTrack)},
          {QStringLiteral("CanPlay"), commands.hasTarget(Command::Play)},
          {QStringLiteral("CanPause"), commands.hasTarget(Command::Pause)},
          {QStringLiteral("CanSeek"), false},
          {QStringLiteral("CanControl"), true}};
}

bool MprisObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.interface() == propertiesInterface) return handleProperties(message, connection);
  if (message.interface() == MprisMediaPlayer::playerInterface) return handlePlayer(message, connection);
  if (message.interface() == MprisMediaPlayer::rootInterface) return connection.send(message.createReply());
  return false;
}

bool MprisObject::handleProperties(const QDBusMessage& message, const QDBusConnection& connection) {
  const QList<QVariant> arguments = message.arguments();
  const QVariantMap all = properties(arguments.value(0).toString());
  if (message.member() == QLatin1String("GetAll")) return connection.send(message.createReply(QVariant(all)));
  if (message.member() == QLatin1String("Get") && all.contains(arguments.value(1).toString())) {
    return connection.send(
        message.createReply(QVariant::fromValue(QDBusVariant(all.value(arguments.value(1).toString())))));
  }
  return connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such property")));
}

bool MprisObject::handlePlayer(const QDBusMessage& message, const QDBusConnection& connection) {
  using Command = RemoteCommandCenter::Command;
  static const QMap<QString, Command> commands{
      {QStringLiteral("Play"), Command::Play},      {QStringLiteral("Pause"), Command::Pause},
      {QStringLiteral("Stop"), Command::Pause},     {QStringLiteral("PlayPause"), Command::TogglePlayPause},
      {QStringLiteral("Next"), Command::NextTrack}, {QStringLiteral("Previous"), Command::PreviousTrack}};
  // Replies first: a command may change what plays, and the caller waits for nothing more.
  const bool replied = connection.send(message.createReply());
  if (commands.contains(message.member())) RemoteCommandCenter::shared().send(commands.value(message.member()));
  return replied;
}

void MprisObject::announceChanges() {
  QDBusMessage signal = QDBusMessage::createSignal(MprisMediaPlayer::objectPath, propertiesInterface,
                                                   QStringLiteral("PropertiesChanged"));
  signal << MprisMediaPlayer::playerInterface << QVariant(properties(MprisMediaPlayer::playerInterface))
         << QStringList();
  connection_.send(signal);
}

}  // namespace platform::services
