// The radio against the service's stand-in, through the program's own wiring: the
// Feed tab's radio button plays the signed-in user's playlist, each post's audio
// streamed from the stand-in as HLS and heard on a null sound device on a virtual clock.
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/radio/SBSonbrixRadioBarView.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBSonbrixRadioView.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/HlsPlaylistLoader.h"
#include "platform/media/StreamingAudioPlayer.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PopTipView.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/MainLoopWatch.h"
#include "tests/support/NullDevicePlayback.h"
#include "tests/support/PaintCountingHost.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using testsupport::runLoopUntil;

constexpr double sampleRate = 48000;

class SBAppStandInRadioRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBAppStandInRadioRoadTest() {
    standIn.identity().trustAuthority();
    platform::media::AudioOutput::setDefaultOutput(output);
    standintest::resetRadioPastOnboarding();
    window->makeKeyAndVisible();
  }
  ~SBAppStandInRadioRoadTest() override {
    window->setRootViewController(nullptr);
    root.reset();
    SBRadioFeature::resetRadioPlayer();
    platform::media::AudioOutput::setDefaultOutput(nullptr);
  }

  SBSonbrixRadioViewController* radioScreen() const {
    auto* stack = dynamic_cast<NavigationController*>(root->presentedViewController());
    return stack ? dynamic_cast<SBSonbrixRadioViewController*>(stack->viewControllers().front().get()) : nullptr;
  }
  // Plays on the device's clock until `done` holds, a post being set up given the time
  // it takes to load, and the wall clock moving for the screen's timers; all of it
  // within one bound of wall time.
  bool playUntil(const std::function<bool()>& done, double seconds) {
    const auto& radio = *SBSonbrixRadioViewController::radioPlayer();
    const QDeadlineTimer deadline = testsupport::patientDeadline();
    for (double played = 0; played < seconds; played += 0.1) {
      if (done()) return true;
      const bool stepped = sound.playFor(
          0.1,
          [&radio] {
            const auto& player = radio.audioPlayer();
            if (!player) return true;
            if (!player->initialized()) return false;
            const auto& stream = player->player();
            return !player->playing() || stream->bufferedSeconds() > 0.02 || !stream->hasPendingItems();
          },
          deadline);
      if (!stepped) return false;
      runLoopUntil([] { return false; }, 0.05);
    }
    return done();
  }
  QString playingId() const {
    const auto& playing = SBSonbrixRadioViewController::radioPlayer()->modelPlaying();
    return playing ? playing->postModel()->mediaPost()->id : QString();
  }

  // Signs in and opens the radio on the user's playlist of three posts.
  SBSonbrixRadioViewController* openRadio() {
    if (!tapRadioSignedIn(root)) return nullptr;
    SBSonbrixRadioViewController* radio = nullptr;
    const bool listed = driver.waitFor([&] {
      driver.finishAnimations();
      radio = radioScreen();
      return radio && radio->radioView().playlistTableView().numberOfRows(1) == 3;
    });
    return listed ? radio : nullptr;
  }

  std::shared_ptr<platform::audio::NullAudioDevice> device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{sampleRate, 2, 480});
  testsupport::NullDevicePlayback sound{device, sampleRate};
  std::shared_ptr<SBSonbrixTabBarController> root;
};

TEST_F(SBAppStandInRadioRoadTest, TheFeedsRadioButtonPlaysTheOwnPlaylistStreamedByTheStandIn) {
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio) << "the three posts of the user's playlist";
  const auto player = SBSonbrixRadioViewController::radioPlayer();
  ASSERT_TRUE(playUntil([&] { return player->isPlayingItem(); }, 20)) << "the first post never started";
  EXPECT_EQ(playingId(), "f1");
  const double start = sound.now();
  SBSonbrixRadioView& view = radio->radioView();
  ASSERT_TRUE(playUntil([&] { return view.currentTimeLabel().text() != "00:00"; }, 4)) << "the time stood still";
  EXPECT_NEAR(sound.frequencyOver(start + 0.2, start + 0.9), *standIn.pitchOf("f1"), 2) << "f1's own tone";

  ASSERT_TRUE(driver.tap(view.nowPlayingBarView()));
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap(view.nextButton()));
  ASSERT_TRUE(playUntil([&] { return playingId() == "f3" && player->isPlayingItem(); }, 20));
  const double next = sound.now();
  playUntil([] { return false; }, 1);
  EXPECT_NEAR(sound.frequencyOver(next + 0.2, next + 0.9), *standIn.pitchOf("f3"), 2) << "the next post's tone";
}

// A paused radio rests: its sound stream is closed, so the sound server can cork the
// device, and nothing but the once-a-second progress wakes the program or draws the
// window. Played again, it opens its stream and goes on.
TEST_F(SBAppStandInRadioRoadTest, APausedRadioClosesItsSoundStreamAndLetsTheProgramRest) {
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio) << "the three posts of the user's playlist";
  const auto player = SBSonbrixRadioViewController::radioPlayer();
  ASSERT_TRUE(playUntil([&] { return player->isPlayingItem(); }, 20)) << "the first post never started";
  playUntil([] { return false; }, 0.5);
  EXPECT_EQ(device->openStreamCount(), 1);

  SBSonbrixRadioView& view = radio->radioView();
  ASSERT_TRUE(driver.tap(view.nowPlayingBarView()));
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap(view.playButton()));
  ASSERT_FALSE(player->isPlayingItem());
  EXPECT_EQ(device->openStreamCount(), 0) << "the paused radio's sound stream stays open";

  int firings = 0;
  const testsupport::MainLoopWatch timers([&](const QObject&, const QEvent& event) {
    if (event.type() == QEvent::Timer) ++firings;
  });
  // Once what the tap set going has settled (a loaded machine may take a while), a
  // paused second passes with at most the progress timer's tick.
  const auto aRestfulSecond = [&] {
    firings = 0;
    testsupport::runLoopFor(1.0);
    return firings <= 2;
  };
  EXPECT_TRUE(runLoopUntil(aRestfulSecond, 20)) << "a paused second wakes the program " << firings << " times";
  testsupport::PaintCountingHost host(window);
  host.show();
  ASSERT_TRUE(runLoopUntil([&] { return host.isExposed() && host.paints > 0; }));
  const auto aSecondNearlyUndrawn = [&] {
    host.paints = 0;
    testsupport::runLoopFor(1.0);
    return host.paints <= 2;
  };
  EXPECT_TRUE(runLoopUntil(aSecondNearlyUndrawn, 20)) << "a paused second draws " << host.paints << " times";

  const double resumed = sound.now();
  ASSERT_TRUE(driver.tap(view.playButton()));
  ASSERT_TRUE(playUntil([&] { return player->isPlayingItem(); }, 4));
  EXPECT_EQ(device->openStreamCount(), 1);
  playUntil([] { return false; }, 1);
  EXPECT_NEAR(sound.frequencyOver(resumed + 0.2, resumed + 0.9), *standIn.pitchOf("f1"), 2) << "f1 goes on";
}

// A post's segments, joined as a player joins them, are one steady tone: no step or
// dip where one segment ends and the next begins.
TEST_F(SBAppStandInRadioRoadTest, APostsAudioRunsOnAcrossItsSegmentJoins) {
  QNetworkAccessManager network;
  const auto fetch = [&](const QString& file) {
    QUrl address = standIn.server().url(testsupport::SonbrixStandInMedia::streamPath("f1", file));
    const std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(address)));
    EXPECT_TRUE(runLoopUntil([&] { return reply->isFinished(); }, testsupport::patientWaitSeconds))
        << file.toStdString();
    return reply->readAll();
  };
  QByteArray joined;
  int segments = 0;
  for (const QByteArray& line : fetch("audio/media.m3u8").split('\n')) {
    if (line.isEmpty() || line.startsWith('#')) continue;
    joined += fetch("audio/" + QString::fromUtf8(line));
    ++segments;
  }
  ASSERT_GE(segments, 2);
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-i", "pipe:0", "-f", "f32le", "-ac", "1", "-ar", "48000", "pipe:1"});
  ffmpeg.write(joined);
  ffmpeg.closeWriteChannel();
  ASSERT_TRUE(ffmpeg.waitForFinished(60000));
  const QByteArray pcm = ffmpeg.readAllStandardOutput();
  std::vector<float> heard(size_t(pcm.size()) / sizeof(float));
  std::memcpy(heard.data(), pcm.constData(), heard.size() * sizeof(float));
  ASSERT_GT(heard.size(), size_t(sampleRate * 5)) << "three segments of two seconds";
  // Past the encoder's first and last frames, which fade in and out.
  const std::vector<float> steady(heard.begin() + int(sampleRate * 0.1), heard.end() - int(sampleRate * 0.1));
  const auto smoothness = testsupport::toneSmoothness(steady, sampleRate, *standIn.pitchOf("f1"));
  EXPECT_LT(smoothness.stepRatio, 1.5);
  EXPECT_LT(smoothness.deepestDipDb, 0.2);
}

// The streaming host holds the first post's playlist past the fetch's deadline: the
// radio gives that post up, says so, and the next post is heard.
TEST_F(SBAppStandInRadioRoadTest, APostWhosePlaylistStallsIsSkippedWithAWordAndTheNextIsHeard) {
  SBMediaPost first;
  first.id = QStringLiteral("f1");
  const QString stalled = first.audioUrl(standIn.streamingHost(), standIn.streamingBucket()).path();
  const double pastTheDeadline = platform::media::HlsPlaylistLimits{}.deadlineSeconds + 1;
  standIn.server().serve(stalled, {200, "#EXTM3U\n", testsupport::LocalHttpServer::Length::Announced, pastTheDeadline});
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio) << "the three posts of the user's playlist";
  // The notice shows for a few seconds of wall time, which a loaded machine may spend
  // before the next post plays: it is looked for all along.
  QStringList notices;
  const testsupport::MainLoopWatch noticeWatch([&](const QObject&, const QEvent&) {
    const platform::ui::PopTipView* notice = radio->popTip();
    if (notice && !notices.contains(notice->text())) notices << notice->text();
  });
  const auto player = SBSonbrixRadioViewController::radioPlayer();
  ASSERT_TRUE(playUntil([&] { return playingId() == "f3" && player->isPlayingItem(); }, 20))
      << "stuck on " << playingId().toStdString();
  EXPECT_EQ(notices, QStringList{"Skipped a post by @bea: it cannot be played"})
      << "the post was skipped without a word";
  const double next = sound.now();
  playUntil([] { return false; }, 1);
  EXPECT_NEAR(sound.frequencyOver(next + 0.2, next + 0.9), *standIn.pitchOf("f3"), 2) << "the next post's tone";
  EXPECT_TRUE(runLoopUntil([&] { return !radio->popTip(); }, 4 * SBSonbrixRadioViewController::skippedNoticeSeconds))
      << "the word stayed";
}

}  // namespace
