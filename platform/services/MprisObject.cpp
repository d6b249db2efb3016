/*
 * Answers D-Bus calls for a media player from the now-playing information and announces changes to
 * it. `handleMessage` sends the reply that `answer` builds and then passes a resulting command to
 * the remote command center. `follow` belongs after each change of the information: it renews the
 * track path, the artwork file and the base of the running position, then compares the player
 * properties with those it last stored. Replies depend on that stored state as well as on the
 * information itself, so a change without a `follow` leaves them partly out of date.
 */
#include "platform/services/MprisObject.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/services/MprisMediaPlayer.h"
#include "platform/services/NowPlayingInfoCenter.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::services {

namespace {

using Command = RemoteCommandCenter::Command;

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
// The path that MPRIS reserves for "no track"; a track id must be a valid object path, so it
// cannot be left empty.
const QString noTrackPath = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString postPathPrefix = QStringLiteral("/org/vocalyne/radio/post_");
// A position further from where playing would have brought it is a jump (a seek).
constexpr double jumpSeconds = 1;
// Beyond any real length: a wild value reads as this many seconds rather than overflow.
constexpr double longestSeconds = 1e9;

// Clients learn from this text what they may call, so it has to agree with the method tables and
// with `properties`. In the type codes x is a 64-bit integer, o an object path, "as" a list of
// strings and a{sv} a map from names to variants.
const char* const introspection = R"(
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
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
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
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

// Each method's arguments, as the bus writes them.
const QMap<QString, QString> rootMethods{{QStringLiteral("Raise"), {}}, {QStringLiteral("Quit"), {}}};
// The whole signature is compared, so "ox" demands an object path followed by a 64-bit integer,
// and an empty value demands a call without arguments.
const QMap<QString, QString> playerMethods{{QStringLiteral("Next"), {}},
                                           {QStringLiteral("Previous"), {}},
                                           {QStringLiteral("Pause"), {}},
                                           {QStringLiteral("PlayPause"), {}},
                                           {QStringLiteral("Stop"), {}},
                                           {QStringLiteral("Play"), {}},
                                           {QStringLiteral("Seek"), QStringLiteral("x")},
                                           {QStringLiteral("SetPosition"), QStringLiteral("ox")},
                                           {QStringLiteral("OpenUri"), QStringLiteral("s")}};
// Get names an interface and a property, GetAll an interface alone, and Set adds the new value as
// a variant.
const QMap<QString, QString> propertyMethods{{QStringLiteral("Get"), QStringLiteral("ss")},
                                             {QStringLiteral("GetAll"), QStringLiteral("s")},
                                             {QStringLiteral("Set"), QStringLiteral("ssv")}};
// Stop is sent as Pause. A method missing from this map, such as Seek, gets a reply but starts no
// command.
const QMap<QString, Command> commands{
    {QStringLiteral("Play"), Command::Play},      {QStringLiteral("Pause"), Command::Pause},
    {QStringLiteral("Stop"), Command::Pause},     {QStringLiteral("PlayPause"), Command::TogglePlayPause},
    {QStringLiteral("Next"), Command::NextTrack}, {QStringLiteral("Previous"), Command::PreviousTrack}};

const QVariantMap& nowPlaying() { return NowPlayingInfoCenter::defaultCenter().nowPlayingInfo(); }

// A missing key reads as 0. NaN and infinity are sorted out before the clamp, because comparisons
// with NaN are false and it would pass through. So -3 gives 0 and 5e12 gives 1e9.
double seconds(const QString& key) {
  const double value = nowPlaying().value(key).toDouble();
  return std::isfinite(value) ? std::clamp(value, 0.0, longestSeconds) : 0;
}

// 2.5 seconds give 2500000; the upper limit of 1e9 seconds gives 1e15, which fits well into 64
// bits.
qlonglong inMicroseconds(double seconds) { return std::llround(seconds * 1e6); }

// A path element holds letters, digits and "_" only: anything else is written as "_" and two hex digits.
QString trackPath() {
  if (nowPlaying().isEmpty()) return noTrackPath;
  QString path = postPathPrefix;
  // The loop runs over UTF-8 bytes, so one character can become several escapes: "a-é" ends the
  // path as "a_2d_c3_a9". The underscore itself is escaped as "_5f", which keeps two different
  // identifiers from ending up with the same path.
  for (const char byte : nowPlaying().value(NowPlayingInfoCenter::contentIdentifierKey).toString().toUtf8()) {
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
    // The cast to quint8 matters where char is signed: without it the byte c3 would widen to
    // ffffffc3.
    path += plain ? QString(QLatin1Char(byte)) : QStringLiteral("_%1").arg(uint(quint8(byte)), 2, 16, QLatin1Char('0'));
  }
  return path;
}

QString playbackStatus() {
  if (nowPlaying().isEmpty()) return QStringLiteral("Stopped");
  const QString state = nowPlaying().value(NowPlayingInfoCenter::playbackStateKey).toString();
  // With an item present, a missing or unknown state reads as Paused, since MPRIS allows just
  // these three values.
  return state == QLatin1String("Playing") || state == QLatin1String("Stopped") ? state : QStringLiteral("Paused");
}

}  // namespace

// The first `follow` asks for the position before it restarts the timer, so the timer has to be
// running already.
MprisObject::MprisObject(QDBusConnection connection) : connection_(std::move(connection)) { sinceChange_.start(); }

// The cached picture belongs to this object and is removed with it.
MprisObject::~MprisObject() {
  if (!artworkFile_.isEmpty()) QFile::remove(artworkFile_);
}

QString MprisObject::introspect(const QString&) const { return QString::fromLatin1(introspection); }

// Values that are empty or zero are left out, so a client can tell an unknown title or length from
// a real one. The track id is the exception and is present even when nothing plays. It comes from
// the last `follow`, as does the artwork file.
QVariantMap MprisObject::metadata() const {
  QVariantMap data{{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackPath_))}};
  const auto text = [&](const QString& name, const QString& key) {
    const QString value = nowPlaying().value(key).toString();
    if (!value.isEmpty()) data.insert(name, value);
  };
  text(QStringLiteral("xesam:title"), NowPlayingInfoCenter::titleKey);
  text(QStringLiteral("xesam:album"), NowPlayingInfoCenter::albumTitleKey);
  const QString artist = nowPlaying().value(NowPlayingInfoCenter::artistKey).toString();
  // MPRIS defines the artist as a list of strings, so the single name is wrapped in one.
  if (!artist.isEmpty()) data.insert(QStringLiteral("xesam:artist"), QStringList{artist});
  const double length = seconds(NowPlayingInfoCenter::playbackDurationKey);
  if (length > 0) data.insert(QStringLiteral("mpris:length"), inMicroseconds(length));
  if (!artworkFile_.isEmpty())
    data.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(artworkFile_).toString());
  return data;
}

// The position moves on by itself while playing: the information is set only when something changes.
qlonglong MprisObject::position() const {
  // Adds the time since the last `follow` to the elapsed time stored then: 30 s stored and 2500 ms
  // passed give 32.5 s, returned as 32500000. In any state but Playing the stored value stands
  // still.
  double at = elapsedAtChange_;
  if (playbackStatus() == QLatin1String("Playing")) at += double(sinceChange_.elapsed()) / 1000;
  const double length = seconds(NowPlayingInfoCenter::playbackDurationKey);
  // The length caps the running time, so a track of 32 s stays at 32000000 however late the
  // question comes. A length of 0 means unknown and sets no cap.
  return inMicroseconds(length > 0 ? std::min(at, length) : at);
}

QVariantMap MprisObject::properties(const QString& interface) const {
  if (interface == MprisMediaPlayer::rootInterface) {
    return {{QStringLiteral("CanQuit"), false},
            {QStringLiteral("CanRaise"), false},
            {QStringLiteral("HasTrackList"), false},
            {QStringLiteral("Identity"), QStringLiteral("Vocalyne")},
            {QStringLiteral("DesktopEntry"), QStringLiteral("vocalyne")},
            {QStringLiteral("SupportedUriSchemes"), QStringList()},
            {QStringLiteral("SupportedMimeTypes"), QStringList()}};
  }
  // An empty map stands for an interface that this object does not have.
  if (interface != MprisMediaPlayer::playerInterface) return {};
  const auto& center = RemoteCommandCenter::shared();
  // Without an item the next, previous, play and pause flags are false even if targets are
  // registered. The targets are looked up at each call, so a client that reads sees a new one at
  // once, while a listener hears of it with the next `follow`.
  const bool item = !nowPlaying().isEmpty();
  return {{QStringLiteral("PlaybackStatus"), playbackStatus()},
          {QStringLiteral("Rate"), 1.0},
          {QStringLiteral("Metadata"), metadata()},
          {QStringLiteral("Volume"), 1.0},
          {QStringLiteral("Position"), position()},
          {QStringLiteral("MinimumRate"), 1.0},
          {QStringLiteral("MaximumRate"), 1.0},
          {QStringLiteral("CanGoNext"), item && center.hasTarget(Command::NextTrack)},
          {QStringLiteral("CanGoPrevious"), item && center.hasTarget(Command::PreviousTrack)},
          {QStringLiteral("CanPlay"), item && center.hasTarget(Command::Play)},
          {QStringLiteral("CanPause"), item && center.hasTarget(Command::Pause)},
          {QStringLiteral("CanSeek"), false},
          {QStringLiteral("CanControl"), true}};
}

// Returning false leaves the message to the bus library, true marks it as answered. D-Bus lets a
// caller omit the interface, which is why Introspect is also recognized by its name alone.
bool MprisObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  // The bus library answers introspection from `introspect`.
  if (message.interface() == introspectableInterface ||
      (message.interface().isEmpty() && message.member() == QLatin1String("Introspect"))) {
    return false;
  }
  std::optional<Command> command;
  // `answer` only notes the command and does not run it, which leaves the order of reply and
  // command to this method.
  connection.send(answer(message, command));
  // After the reply: a command may change what plays, and the caller waits for nothing more.
  if (command) RemoteCommandCenter::shared().send(*command);
  return true;
}

// Checks the interface, then the method, then the arguments, and replies with the error of the
// first check that fails. `command` gets a value only when the call is accepted and its method is
// in the `commands` map.
QDBusMessage MprisObject::answer(const QDBusMessage& message, std::optional<Command>& command) const {
  const QString member = message.member();
  QString interface = message.interface();
  if (interface.isEmpty()) {
    // The three tables share no method name, so the name alone settles the interface. A name found
    // in none of them falls to the player interface and gets the unknown-method error there.
    interface = propertyMethods.contains(member) ? propertiesInterface
                : rootMethods.contains(member)   ? MprisMediaPlayer::rootInterface
                                                 : MprisMediaPlayer::playerInterface;
  }
  if (interface == propertiesInterface) return answerProperties(message);
  const QMap<QString, QString>* methods = interface == MprisMediaPlayer::rootInterface     ? &rootMethods
                                          : interface == MprisMediaPlayer::playerInterface ? &playerMethods
                                                                                           : nullptr;
  if (!methods) {
    return message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No interface %1").arg(interface));
  }
  if (!methods->contains(member)) {
    return message.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("No method %1 in %2").arg(member, interface));
  }
  if (message.signature() != methods->value(member)) {
    return message.createErrorReply(
        QDBusError::InvalidArgs, QStringLiteral("%1 takes the arguments \"%2\"").arg(member, methods->value(member)));
  }
  // An error, unlike an empty reply, tells the caller that nothing was opened.
  if (member == QLatin1String("OpenUri")) {
    return message.createErrorReply(QDBusError::NotSupported, QStringLiteral("Vocalyne opens no addresses"));
  }
  // Raise, Quit, Seek and SetPosition do nothing, as CanRaise, CanQuit and CanSeek say.
  command = commands.contains(member) ? std::optional(commands.value(member)) : std::nullopt;
  return message.createReply();
}

QDBusMessage MprisObject::answerProperties(const QDBusMessage& message) const {
  const QString member = message.member();
  if (!propertyMethods.contains(member)) {
    return message.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("No method %1 in properties").arg(member));
  }
  // A matching signature guarantees the number and types of the arguments, which the reads by
  // index further down rely on.
  if (message.signature() != propertyMethods.value(member)) {
    return message.createErrorReply(
        QDBusError::InvalidArgs,
        QStringLiteral("%1 takes the arguments \"%2\"").arg(member, propertyMethods.value(member)));
  }
  const QList<QVariant> arguments = message.arguments();
  const QString interface = arguments.at(0).toString();
  // The two interfaces have no property name in common, so putting both in one map overwrites
  // nothing and a lookup by name stays unambiguous.
  QVariantMap all;
  // No interface named: either one's.
  if (interface.isEmpty() || interface == MprisMediaPlayer::rootInterface) {
    all.insert(properties(MprisMediaPlayer::rootInterface));
  }
  if (interface.isEmpty() || interface == MprisMediaPlayer::playerInterface) {
    all.insert(properties(MprisMediaPlayer::playerInterface));
  }
  if (all.isEmpty()) {
    return message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No interface %1").arg(interface));
  }
  // GetAll carries a single argument, so it has to return before the second one is read.
  if (member == QLatin1String("GetAll")) return message.createReply(QVariant(all));
  const QString name = arguments.at(1).toString();
  if (!all.contains(name)) {
    return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property %1").arg(name));
  }
  // Comes after the lookup, so that setting an unknown property is reported as unknown rather than
  // as read-only.
  if (member == QLatin1String("Set")) {
    return message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("%1 cannot be set").arg(name));
  }
  // Get is defined to return a variant. Without the QDBusVariant wrapper the value would go out
  // under its own type, such as s or b.
  return message.createReply(QVariant::fromValue(QDBusVariant(all.value(name))));
}

void MprisObject::follow(bool announce) {
  // Has to be read before the stored time and the timer are replaced below, since it tells where
  // the old base would have brought the position.
  const qlonglong expected = position();
  const QString previousTrack = std::exchange(trackPath_, trackPath());
  elapsedAtChange_ = seconds(NowPlayingInfoCenter::elapsedPlaybackTimeKey);
  sinceChange_.restart();
  // The artwork file and the track path must be renewed before the properties are gathered,
  // because the metadata is built from both.
  keepArtwork();
  QVariantMap now = properties(MprisMediaPlayer::playerInterface);
  // The position is not announced: it moves all the time. A jump is told with Seeked.
  now.remove(QStringLiteral("Position"));
  QVariantMap changed;
  // `properties` returns the same names each time for this interface, so going through `now`
  // misses no removed one. A name not yet in `announced_` yields an invalid value and counts as
  // changed, so a first call finds them all changed.
  for (auto property = now.cbegin(); property != now.cend(); ++property) {
    if (announced_.value(property.key()) != property.value()) changed.insert(property.key(), property.value());
  }
  announced_ = now;
  // The stored state is up to date by now even without an announcement, so a later call does not
  // send what changed in the silent time.
  if (!announce) return;
  if (!changed.isEmpty()) {
    QDBusMessage signal = QDBusMessage::createSignal(MprisMediaPlayer::objectPath, propertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The signal carries the interface, the changed values and a list of properties that changed
    // without their value being sent. That list stays empty, as each changed value is included.
    signal << MprisMediaPlayer::playerInterface << QVariant(changed) << QStringList();
    connection_.send(signal);
  }
  const qlonglong at = position();
  // Another track starts at a position of its own, so only a move within the same track counts as
  // a jump. With 35 s expected, 35.4 s stays within the limit, while 60 s sends Seeked with
  // 60000000.
  if (trackPath_ == previousTrack && std::abs(at - expected) > inMicroseconds(jumpSeconds)) {
    QDBusMessage seeked = QDBusMessage::createSignal(MprisMediaPlayer::objectPath, MprisMediaPlayer::playerInterface,
                                                     QStringLiteral("Seeked"));
    seeked << at;
    connection_.send(seeked);
  }
}

// Written when it changes rather than on every read: a desktop reads the metadata often.
// Each picture gets a name of its own, so the desktop does not keep showing the last one.
void MprisObject::keepArtwork() {
  const QImage artwork = nowPlaying().value(NowPlayingInfoCenter::artworkKey).value<QImage>();
  // Zero stands for no picture. Width and height seed the hash, so that equal bytes laid out in
  // another shape normally give another value.
  const size_t hash = artwork.isNull() ? 0
                                       : qHashBits(artwork.constBits(), size_t(artwork.sizeInBytes()),
                                                   qHashMulti(0, artwork.width(), artwork.height()));
  if (hash == artworkHash_) return;
  // Stored before the picture is saved, so one that cannot be written is tried once and not again
  // at each `follow`.
  artworkHash_ = hash;
  // The path is cleared along with the file, so the metadata does not name a deleted picture if no
  // new one is saved.
  if (!artworkFile_.isEmpty()) QFile::remove(std::exchange(artworkFile_, QString()));
  if (artwork.isNull()) return;
  const QString folder = foundation::StandardPaths::caches();
  // The hash fills 16 hex digits with leading zeros: 255 gives
  // "NowPlayingArtwork-00000000000000ff.png".
  const QString file =
      QDir(folder).filePath(QStringLiteral("NowPlayingArtwork-%1.png").arg(hash, 16, 16, QLatin1Char('0')));
  // The path is kept only after a successful save; otherwise the metadata simply has no artwork
  // entry.
  if (QDir().mkpath(folder) && artwork.save(file, "PNG")) artworkFile_ = file;
}

}  // namespace platform::services
