/*
 * Plays playlists of short test tones through the process's radio player and checks the sound, the
 * now-playing info, the analytics and the desktop's media controls. playlistOf() publishes the
 * streams, answers the playlist request with them and loads the first page; playNextItem() then
 * starts a post, and playFor() or playUntil() moves the device's clock on. Measured times are
 * offsets from a sound->now() read before the span is played. The fixture's destructor drops the
 * player and clears the environment, because both outlive a single test.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/audio/AudioPort.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/MprisMediaPlayer.h"
#include "platform/services/NowPlayingInfoCenter.h"
#include "tests/SonbrixKit/radio/RadioStreamTest.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/RunLoop.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using platform::audio::AudioSession;
using platform::services::MprisMediaPlayer;
using platform::services::NowPlayingInfoCenter;
using platform::services::RemoteCommandCenter;
using sonbrixtest::ProviderAnswer;

namespace {

// The player's environment and publishPosts() have to name the same bucket, or the posts' streams
// would not be where the radio looks.
constexpr auto streamingBucket = "media";

class SBSonbrixRadioPlayerTest : public sonbrixtest::SocialModelTest, public sonbrixtest::RadioStage {
 protected:
  // The environment is set before the old player is dropped and a new one made, so the new one
  // finds the test server's port and bucket from its start.
  SBSonbrixRadioPlayerTest() {
    qputenv("VOCALYNE_SONBRIX_STREAMINGHOST", QStringLiteral("127.0.0.1:%1").arg(server.url("/").port()).toUtf8());
    qputenv("VOCALYNE_SONBRIX_STREAMINGBUCKET", streamingBucket);
    SBRadioFeature::resetRadioPlayer();
    radio = SBRadioFeature::radioPlayer();
    radio->setSessionModel(sessionModel);
    signIn("me");
  }
  // The fixture's own reference goes first; otherwise it would keep the player alive past the
  // reset. This body runs before the base classes are destroyed, so the stream server is still
  // there while the player goes.
  ~SBSonbrixRadioPlayerTest() override {
    radio.reset();
    SBRadioFeature::resetRadioPlayer();
    qunsetenv("VOCALYNE_SONBRIX_STREAMINGHOST");
    qunsetenv("VOCALYNE_SONBRIX_STREAMINGBUCKET");
  }

  // Publishes the posts' streams and answers the user's playlist with them; the radio
  // then plays the playlist's first page.
  void playlistOf(const std::vector<sonbrixtest::RadioPost>& posts) {
    provider->answer("GET", "playlist/posts", ProviderAnswer::json(publishPosts(posts, streamingBucket)));
    radio->setupUserPlaylistView();
    radio->setViewModel(radio->userPlaylistViewModel());
    // The size check right after the command shows that the first page is in place when this
    // returns, so a test can call playNextItem() at once.
    record(radio->currentDataSource()->nextCommand().execute());
    ASSERT_EQ(radio->currentDataSource()->currentData().size(), qsizetype(posts.size()));
  }

  void playFor(double seconds) { RadioStage::playFor(seconds, *radio); }
  // Plays in short steps until `done` holds or ten seconds of the device's clock
  // pass, within one bound of wall time.
  bool playUntil(const std::function<bool()>& done) {
    // One deadline is shared by up to 100 steps of 0.1 s, so a stalled stream cannot use up a
    // fresh wait in each step. done() is asked before a step, so nothing is played if it already
    // holds.
    const QDeadlineTimer deadline = testsupport::patientDeadline();
    for (int step = 0; step < 100 && !done(); ++step) {
      if (!RadioStage::playFor(0.1, *radio, deadline)) return false;
    }
    return done();
  }
  // Where the sound first falls quiet for 5 ms after `from`.
  double quietAfter(double from) const {
    // Moves on in steps of 5 ms until a stretch is below 0.001. The loop has no limit of its own,
    // so from has to lie before a quiet spell.
    for (double at = from;; at += 0.005) {
      if (sound->levelOver(at, at + 0.005) < 1e-3) return at;
    }
  }
  QString playingId() const {
    return radio->modelPlaying() ? radio->modelPlaying()->postModel()->mediaPost()->id : QString();
  }

  std::shared_ptr<SBSonbrixRadioPlayer> radio;
};

TEST_F(SBSonbrixRadioPlayerTest, PlaysEachPostOfThePlaylistLevelledAndFadedAndStopsAfterTheLast) {
  // Each post lasts 2 + 1 = 3 s, so they end near 3, 6 and 9 s. The last tone is made at 0.25, and
  // its +3 dB is measured against that level.
  playlistOf(
      {{"a", {{2, 440}, {1, 440}}, -6}, {"b", {{2, 660}, {1, 660}}, 0}, {"c", {{2, 880, 0.25}, {1, 880, 0.25}}, 3}});
  radio->setRepeatMode(0);
  EXPECT_FALSE(radio->playNextItem()) << "nothing played yet, so the first post starts";
  EXPECT_EQ(NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().size(), 6) << "before the stream is ready";
  EXPECT_EQ(NowPlayingInfoCenter::defaultCenter()
                .nowPlayingInfo()
                .value(NowPlayingInfoCenter::artworkKey)
                .value<QImage>()
                .size(),
            QSize(256, 256))
      << "no default artwork";
  const double start = sound->now();
  playFor(10.5);

  EXPECT_NEAR(sound->frequencyOver(start + 0.3, start + 1.8), 440, 1);
  // -6.02 dB is half of the 0.5 the tone is measured against. The span runs past the segment join
  // at 2 s but ends before the fade.
  EXPECT_NEAR(sound->levelDbOver(start + 0.3, start + 2.5, 0.5), -6.02, 0.4);
  EXPECT_NEAR(sound->frequencyOver(start + 3.3, start + 4.8), 660, 1);
  EXPECT_NEAR(sound->levelDbOver(start + 3.3, start + 5.5, 0.5), 0, 0.4);
  EXPECT_NEAR(sound->frequencyOver(start + 6.3, start + 7.8), 880, 1);
  EXPECT_NEAR(sound->levelDbOver(start + 6.3, start + 8.5, 0.25), 3, 0.4);
  double gap = 0;
  for (const double end : {3.0, 6.0, 9.0}) {
    // The search starts 0.3 s before the expected end. The level 0.15 to 0.05 s before the quiet
    // has to be under a third of that 0.7 to 0.55 s before it, which a hard stop would not give.
    gap = quietAfter(start + end - 0.3);
    EXPECT_LT(sound->levelOver(gap - 0.15, gap - 0.05), sound->levelOver(gap - 0.7, gap - 0.55) / 3)
        << "no fade before " << end;
  }
  // Measured from where the last post fell quiet, by the same measure of quiet: a busy
  // machine fetches the posts late, and a next post would play at full level.
  ASSERT_LT(gap, start + 10);
  EXPECT_LT(sound->levelOver(gap + 0.05, start + 10.5), 1e-3) << "the radio went on after the last post";
  EXPECT_EQ(playingId(), "c");
  EXPECT_FALSE(radio->isPlayingItem());
  EXPECT_NEAR(radio->progressTime(), 0, 0.05);
  const QVariantMap shown = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
  EXPECT_EQ(shown.value(NowPlayingInfoCenter::titleKey).toString(), "Not tagged");
  EXPECT_EQ(shown.value(NowPlayingInfoCenter::artistKey).toString(), "@singer");
  EXPECT_EQ(shown.value(NowPlayingInfoCenter::albumTitleKey).toString(), "Unknown Album");
  EXPECT_DOUBLE_EQ(shown.value(NowPlayingInfoCenter::defaultPlaybackRateKey).toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(shown.value(NowPlayingInfoCenter::playbackDurationKey).toDouble(), 3);
}

TEST_F(SBSonbrixRadioPlayerTest, TheEndOfTheLastPostLeadsWhereTheRepeatModeSays) {
  playlistOf({{"a", {{1, 440}}, 0}, {"b", {{1, 660}}, 0}});
  // Mode 1 plays the last post again, mode 2 goes back to the first.
  const struct {
    int mode;
    QString next;
    double frequency;
  } cases[] = {{1, "b", 660}, {2, "a", 440}};
  for (const auto& c : cases) {
    radio->setRepeatMode(c.mode);
    // Clearing the playing post makes both cases start alike: the first playNextItem() sets up a,
    // the second b.
    radio->setupPlayerWithPostModel(nullptr);
    radio->playNextItem();
    ASSERT_TRUE(radio->playNextItem()) << c.mode;
    playFor(0.1);
    const double start = sound->now();
    playFor(1.6);
    EXPECT_EQ(playingId(), c.next) << c.mode;
    // b lasts 1 s and has played about 0.1 s before start, so it ends before start + 1.1 and the
    // span hears whatever follows.
    EXPECT_NEAR(sound->frequencyOver(start + 1.1, start + 1.5), c.frequency, 2) << c.mode;
  }
  EXPECT_EQ(analytics->events("[SB]Repeated Radio Song").value(0).value("postId").toString(), "b");
  EXPECT_EQ(SBSettings::sharedInstance().radioPlayerRepeatMode(), 2) << "the mode is kept for the next launch";
}

TEST_F(SBSonbrixRadioPlayerTest, APostThatCannotBeReadIsSkippedAndNextAlwaysMovesOn) {
  playlistOf({{"lost", {{1, 440}}, 0, false}, {"b", {{1, 660}}, 0}, {"c", {{1, 880}}, 0}});
  radio->playNextItem();
  const double start = sound->now();
  playFor(0.8);
  EXPECT_EQ(playingId(), "b");
  EXPECT_NEAR(sound->frequencyOver(start + 0.2, start + 0.7), 660, 2);

  // From b, next goes to c; from c it wraps to lost, which is unreadable and gives way to b. That
  // takes some playing time, hence the playFor() before the last check.
  ASSERT_EQ(RemoteCommandCenter::shared().send(RemoteCommandCenter::Command::NextTrack),
            RemoteCommandCenter::Status::Success);
  EXPECT_EQ(playingId(), "c");
  EXPECT_EQ(RemoteCommandCenter::shared().send(RemoteCommandCenter::Command::NextTrack),
            RemoteCommandCenter::Status::Success)
      << "a wrap to the first post was reported as failed";
  playFor(0.5);
  EXPECT_EQ(playingId(), "b") << "the unreadable first post was not skipped";
}

TEST_F(SBSonbrixRadioPlayerTest, PausesForInterruptionsUnpluggedHeadphonesAndFeedVideos) {
  // Six seconds are enough that the post cannot end by itself: 0.5 s and four rounds of 0.4 s make
  // 2.1 s.
  playlistOf({{"a", {{6, 440}}, 0}});
  radio->playNextItem();
  playFor(0.5);
  ASSERT_TRUE(radio->isPlayingItem());
  auto& notices = platform::foundation::NotificationCenter::defaultCenter();
  const auto reason = [](platform::audio::AudioDevice::RouteChangeReason why) { return static_cast<int>(why); };
  const struct {
    const char* name;
    std::function<void()> post;
    bool pauses;
  } cases[] = {
      {"interruption began",
       [] { AudioSession::sharedInstance().postInterruption(AudioSession::InterruptionType::Began, false); }, true},
      {"headphones unplugged",
       [&] {
         notices.post(AudioSession::routeChangeNotification, nullptr,
                      {{AudioSession::routeChangeReasonKey,
                        reason(platform::audio::AudioDevice::RouteChangeReason::OldDeviceUnavailable)},
                       {AudioSession::routeChangePreviousOutputTypesKey,
                        QVariantList{static_cast<int>(platform::audio::AudioPortType::Headphones)}}});
       },
       true},
      {"headphones plugged in",
       [&] {
         notices.post(AudioSession::routeChangeNotification, nullptr,
                      {{AudioSession::routeChangeReasonKey,
                        reason(platform::audio::AudioDevice::RouteChangeReason::NewDeviceAvailable)},
                       {AudioSession::routeChangePreviousOutputTypesKey, QVariantList{}}});
       },
       false},
      {"a feed video starts", [&] { notices.post(SBPlayer::willPlayVideoItemNotification); }, true},
  };
  // play() undoes the pause of the case before. The run loop then gets 0.05 s to act on the notice
  // before the device moves on, and the first 0.02 s of sound are left out of the measure.
  for (const auto& c : cases) {
    radio->play();
    playFor(0.1);
    c.post();
    testsupport::runLoopFor(0.05);
    const double start = sound->now();
    playFor(0.3);
    EXPECT_EQ(sound->levelOver(start + 0.02, start + 0.3) < 1e-4, c.pauses) << c.name;
  }
  // The feed video case has left the radio paused, so playing again can come just from the ended
  // interruption.
  AudioSession::sharedInstance().postInterruption(AudioSession::InterruptionType::Ended, true);
  testsupport::runLoopFor(0.05);
  EXPECT_TRUE(radio->isPlayingItem()) << "an ended interruption that allows it resumes";
}

// The desktop's play/pause key and its player applet reach the radio through the session bus.
TEST_F(SBSonbrixRadioPlayerTest, TheDesktopsPlayPauseKeyPlaysThenPausesAndItsAppletHearsEachChange) {
  testsupport::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
  const QDBusConnection program = bus.connect("vocalyne");
  const MprisMediaPlayer mpris(program);
  const QDBusConnection desktop = bus.connect("desktop");
  testsupport::BusSignalListener applet(bus, MprisMediaPlayer::serviceName);
  const auto send = [&](const QString& interface, const QString& member, const QVariantList& arguments = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(MprisMediaPlayer::serviceName, MprisMediaPlayer::objectPath, interface, member);
    message.setArguments(arguments);
    return testsupport::PrivateSessionBus::call(desktop, message);
  };
  // Get answers with the value wrapped in a D-Bus variant, which is taken off here.
  const auto property = [&](const QString& name) {
    return qdbus_cast<QDBusVariant>(
               send("org.freedesktop.DBus.Properties", "Get", {MprisMediaPlayer::playerInterface, name})
                   .arguments()
                   .value(0))
        .variant();
  };
  playlistOf({{"a", {{6, 440}}, 0}, {"b", {{6, 660}}, 0}});
  radio->setPerformBlockOnReadyToPlay({});  // each post holds paused once ready
  radio->playNextItem();
  ASSERT_TRUE(playUntil([&] { return radio->isItemReadyToPlay(); }));
  ASSERT_TRUE(applet.following(program));

  // The same PlayPause call has to play on the first press and pause on the second, so each press
  // is checked by the signal and by the sound.
  send(MprisMediaPlayer::playerInterface, "PlayPause");
  EXPECT_TRUE(applet.hears({"PropertiesChanged", "{'PlaybackStatus': <'Playing'>}"}));
  double start = sound->now();
  playFor(0.5);
  EXPECT_NEAR(sound->frequencyOver(start + 0.1, start + 0.5), 440, 2) << "the first press did not play";
  send(MprisMediaPlayer::playerInterface, "PlayPause");
  EXPECT_TRUE(applet.hears({"PropertiesChanged", "{'PlaybackStatus': <'Paused'>}"}));
  start = sound->now();
  playFor(0.5);
  EXPECT_LT(sound->levelOver(start + 0.1, start + 0.5), 1e-4) << "the second press did not pause";
  EXPECT_EQ(property("PlaybackStatus").toString(), "Paused");

  send(MprisMediaPlayer::playerInterface, "Next");
  EXPECT_EQ(playingId(), "b");
  EXPECT_TRUE(applet.hears({"PropertiesChanged", "'mpris:trackid': <objectpath '/org/vocalyne/radio/post_b'>"}));
  // The track changes at once, but its stream still has to load before a seek.
  ASSERT_TRUE(playUntil([&] { return radio->isItemReadyToPlay(); }));
  radio->seekToProgressTime(4);
  EXPECT_TRUE(applet.hears({"Seeked"}));
  // Position is in microseconds, so 4 s reads as about 4,000,000.
  EXPECT_NEAR(property("Position").toLongLong() / 1e6, 4, 0.1);
}

// Any client of the session bus can send anything, before, during and after playback.
TEST_F(SBSonbrixRadioPlayerTest, OddCallsOnTheSessionBusAreAnsweredOrRefusedBeforeDuringAndAfterPlayback) {
  testsupport::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
  const QDBusConnection program = bus.connect("vocalyne");
  const MprisMediaPlayer mpris(program);
  const QDBusConnection desktop = bus.connect("desktop");
  playlistOf({{"a", {{6, 440}}, 0}, {"b", {{6, 660}}, 0}});
  // The states build on one another, in this order: nothing set up yet, a post playing, and the
  // playing post cleared.
  const struct {
    const char* state;
    std::function<void()> reach;
  } states[] = {{"before", [] {}},
                {"during",
                 [&] {
                   radio->playNextItem();
                   EXPECT_TRUE(playUntil([&] { return radio->isPlayingItem(); }));
                 }},
                {"after", [&] { radio->setupPlayerWithPostModel(nullptr); }}};
  for (const auto& state : states) {
    state.reach();
    QStringList names{program.baseService()};
    // The connection's unique name exists throughout; the player's service name is tried just
    // while there is now-playing info.
    if (!NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().isEmpty()) names << MprisMediaPlayer::serviceName;
    for (const QString& name : names) {
      const auto report = testsupport::callEverythingOddly(desktop, name);
      EXPECT_TRUE(report.unanswered.isEmpty())
          << state.state << " on " << name.toStdString() << ": " << report.unanswered.join('\n').toStdString();
    }
  }
  EXPECT_EQ(NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().isEmpty(), true);
}

}  // namespace
