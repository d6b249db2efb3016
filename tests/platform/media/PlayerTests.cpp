/*
 * Drives a player against a simulated audio device whose time moves when a test advances it, then
 * inspects the sound the device kept. The fixture writes tone files, joins them into compositions
 * and hands the resulting items to players on one shared output. Two kinds of progress are kept
 * apart: advancing the device renders sound and moves the clock, while running the run loop lets
 * loading, seeks and notices complete. Tests therefore wait on the run loop until an item is ready
 * before they advance the device, and judge timing by frame positions in the kept output.
 */
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/DeviceClock.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/media/Clock.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaClock.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLooper.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <cmath>

using namespace platform::media;
using platform::audio::DeviceAudioOutput;
using platform::audio::DeviceClock;
using platform::audio::NullAudioDevice;
using platform::foundation::NotificationCenter;

namespace {

constexpr double playerRate = 48000;
constexpr int bufferFrames = 480;  // 10 ms cycles, so starts and ends are seen to the frame

// Counts what the player does with a tap, and halves the track's level.
class PlayerRecordingTap final : public AudioProcessingTap {
 public:
  int inits = 0, prepares = 0, unprepares = 0, finalizes = 0;
  std::atomic<long long> processedFrames = 0;
  void init() override { ++inits; }
  void prepare(const TapFormat&, int) override { ++prepares; }
  void process(float* const* channels, int channelCount, int frameCount) override {
    for (int c = 0; c < channelCount; ++c)
      for (int i = 0; i < frameCount; ++i) channels[c][i] *= 0.5f;
    processedFrames += frameCount;
  }
  void unprepare() override { ++unprepares; }
  void finalize() override { ++finalizes; }
};

// An output whose streams give the player no cycle for their first `lateSeconds`, as a
// busy sound server opens a stream late: the player's first cycle comes that much
// after the time it asked for.
class LateOpeningOutput final : public AudioOutput {
 public:
  // The delay is held in frames at the output's own rate: 0.5 s at 48000 Hz is 24000 frames, or 50
  // cycles of 480.
  LateOpeningOutput(std::shared_ptr<AudioOutput> output, double lateSeconds)
      : output_(std::move(output)), lateFrames_(std::llround(lateSeconds * output_->format().sampleRate)) {}

  AudioOutputFormat format() const override { return output_->format(); }
  double latency() const override { return output_->latency(); }
  std::shared_ptr<Clock> clock() const override { return output_->clock(); }
  std::unique_ptr<AudioOutputStream> start(Render render, platform::foundation::Error* error) override {
    // The countdown is captured by value in a mutable lambda, so a stream counts down its own copy
    // and a stream started later is late again by the full amount.
    return output_->start(
        [render = std::move(render), opening = lateFrames_](float* const* channels, int channelCount, int frames,
                                                            double hostTime) mutable {
          // A cycle that begins with any delay left is dropped whole, so the delay rounds up to
          // full cycles. The render callback is not called for it and the channels are left
          // untouched.
          if (opening > 0) {
            opening -= frames;
            return;
          }
          render(channels, channelCount, frames, hostTime);
        },
        error);
  }

 private:
  std::shared_ptr<AudioOutput> output_;
  long long lateFrames_;
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device has to keep its output, because onsets and levelOver read it back after the fact.
    device = std::make_shared<NullAudioDevice>(NullAudioDevice::Output::Kept);
    device->setLatencies(0.002, 0.005);
    output = std::make_shared<DeviceAudioOutput>(device, AudioOutputFormat{playerRate, 2, bufferFrames});
  }

  // A file of `seconds` of a 440 Hz tone at amplitude 0.5, stereo.
  QString toneFile(const QString& name, double seconds) {
    const QString path = home.path() + "/" + name + ".caf";
    testsupport::writeSineFile(path, {AudioFileType::CAF, AudioCodec::LinearPCM, playerRate, 2},
                               std::llround(seconds * playerRate));
    return path;
  }

  // Every track goes into a new composition track at time zero, so several files play together
  // rather than in sequence; the picture and sound test relies on this. A file that does not open
  // fails the test and is skipped, and the remaining files are still added.
  static std::shared_ptr<Composition> compositionOf(const QStringList& paths) {
    auto composition = std::make_shared<Composition>();
    for (const QString& path : paths) {
      platform::foundation::Error error;
      const auto asset = Asset::open(path, &error);
      EXPECT_TRUE(asset) << error.description().toStdString();
      if (!asset) continue;
      for (const AssetTrack& track : asset->tracks()) {
        composition->addMutableTrack(track.mediaType)
            ->insertTimeRange(track.timeRange, *asset, track, MediaTime::zero(), nullptr);
      }
    }
    return composition;
  }

  // The item is given to a player first and waited for afterwards. The wait ends on any status but
  // Unknown, so a failed load shows up at once with its error text instead of as a timeout. Both
  // checks are non-fatal, and the player is returned either way.
  std::shared_ptr<Player> readyPlayer(std::shared_ptr<PlayerItem> item) {
    auto player = Player::create(item, output);
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return item->status() != PlayerItem::Status::Unknown; }));
    EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << item->error().description().toStdString();
    return player;
  }

  void advance(double seconds, double step = 0.01) {
    // The small margin absorbs rounding in the running sum. Ten additions of 0.01 give slightly
    // less than 0.1, so without it advance(0.1) would take an eleventh step. A duration that is no
    // multiple of the step is rounded up to a whole step.
    for (double done = 0; done < seconds - 1e-9; done += step) device->advance(step);
  }

  // Device frames (on the output clock) at which the left channel wakes from at least `gap` s of silence.
  std::vector<long long> onsets(double gap = 0.05) const {
    const auto played = device->playedOutput();
    std::vector<long long> found;
    if (played.empty()) return found;
    // Starting with a full gap already counted lets a sound on the very first frame register as an
    // onset. With the default gap that is 2400 frames, so the short dips at a tone's zero
    // crossings do not count as silence.
    long long quiet = std::llround(gap * playerRate);
    for (long long i = 0; i < static_cast<long long>(played[0].size()); ++i) {
      if (std::abs(played[0][i]) > 1e-4f) {
        if (quiet >= std::llround(gap * playerRate)) found.push_back(i);
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    return found;
  }

  double levelOver(double from, double to) const {
    // Nothing rendered after the last stream closed: that stretch is silent.
    std::vector<float> played = device->playedOutput()[0];
    played.resize(std::max<std::size_t>(played.size(), std::size_t(std::lround(to * playerRate))), 0.0f);
    return testsupport::rms(played, int(std::lround(from * playerRate)), int(std::lround(to * playerRate)));
  }

  testsupport::TemporaryHome home;
  std::shared_ptr<NullAudioDevice> device;
  std::shared_ptr<DeviceAudioOutput> output;
};

TEST_F(PlayerTest, PlaysFromTheGivenItemTimeExactlyAtTheHostTimeOnItsMasterClock) {
  // On the output's own audio clock, and on a media clock standing 1000 s ahead of the device's.
  for (const double offset : {0.0, 1000.0}) {
    SCOPED_TRACE(offset);
    device->clearPlayedOutput();
    const auto item = PlayerItem::create(compositionOf({toneFile("tone", 3)}));
    const auto player = readyPlayer(item);
    // The clock is replaced before the start time is read from it below, so that setRate gets a
    // host time on the clock the player is using.
    if (offset != 0)
      player->setMasterClock(std::make_shared<MediaClock>(std::make_shared<DeviceClock>(device), offset));
    advance(0.3);
    bool prerolled = false;
    player->prerollAtRate(1.0, [&](bool finished) { prerolled = finished; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return prerolled; }));

    // The start lies 1 s ahead. Advancing 0.99 s stops 10 ms short of it, and a further 0.51 s
    // reaches 0.5 s into the item. The 0.011 tolerance covers one 10 ms step.
    const double start = player->masterClock()->currentTime() + 1.0;
    player->setRate(1.0, MediaTime::zero(), start);
    advance(0.99);
    EXPECT_EQ(player->currentTime(), MediaTime::zero()) << "still until the host time";
    advance(0.51);
    EXPECT_NEAR(player->currentTime().seconds(), 0.5, 0.011);

    const auto heard = onsets();
    ASSERT_EQ(heard.size(), 1u);
    // The first frame is rendered one output latency early, so that it is heard at the start time.
    EXPECT_NEAR(double(heard[0]) / playerRate + output->latency() + offset, start, 2.0 / playerRate);
    player->pause();
  }
}

// A stream that opens 0.5 s late: a play from now waits for its sound, which starts
// from the beginning, and the timeline with it; a play set for a host time keeps that
// time, and the sound skips what it missed.
TEST_F(PlayerTest, ASoundThatBeginsLateHoldsAPlayFromNowButNotAScheduledOne) {
  struct Case {
    const char* name;
    bool scheduled;
    double heardSeconds, itemTimeAtOneSecond;
  };
  // With the sound 0.5 s late, the play from now has moved 0.5 s into the item after one second
  // and still sounds for the full 2 s. The scheduled one has moved 1.0 s and lost its first half
  // second, leaving 1.5 s to hear.
  for (const Case c : {Case{"from now", false, 2.0, 0.5}, Case{"scheduled", true, 1.5, 1.0}}) {
    SCOPED_TRACE(c.name);
    device->clearPlayedOutput();
    const auto item = PlayerItem::create(compositionOf({toneFile("tone", 2)}));
    // The player is built directly because readyPlayer would attach it to the fixture's own
    // output, which opens without the delay.
    const auto player = Player::create(item, std::make_shared<LateOpeningOutput>(output, 0.5));
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return item->status() == PlayerItem::Status::ReadyToPlay; }));
    const double start = device->currentTime();
    if (c.scheduled) {
      player->setRate(1.0, MediaTime::zero(), start);
    } else {
      player->play();
    }
    advance(1.0);
    EXPECT_NEAR(player->currentTime().seconds(), c.itemTimeAtOneSecond, 0.02);
    // Three seconds in all outlast the longer case, which falls silent 2.5 s after the start.
    advance(2.0);

    const auto played = device->playedOutput();
    ASSERT_FALSE(played.empty());
    const int onset = testsupport::firstSoundAt(played[0]);
    EXPECT_NEAR(onset / playerRate - start, 0.5, 0.011) << "the stream's first cycle";
    // Searching backwards from the end finds the last audible frame, so the silence recorded after
    // the tone is not counted in its length.
    int last = int(played[0].size()) - 1;
    while (last > onset && std::abs(played[0][last]) < 1e-4f) --last;
    EXPECT_NEAR((last - onset) / playerRate, c.heardSeconds, 0.011);
  }
}

TEST_F(PlayerTest, EndOfAnItemPausesOncePostsOneNoticeAndIgnoresTheReplacedItem) {
  const auto first = PlayerItem::create(compositionOf({toneFile("one", 1)}));
  const auto second = PlayerItem::create(compositionOf({toneFile("two", 1)}));
  std::vector<const void*> ends;
  // With no sender given, the observer hears the notice from any item, so an end wrongly posted by
  // the replaced item would appear in the list too.
  const auto observation = NotificationCenter::defaultCenter().addObserver(
      PlayerItem::didPlayToEndTimeNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification& notice) { ends.push_back(notice.sender); });
  const auto player = readyPlayer(first);
  std::vector<double> rates;
  const auto rateObservation = player->observeRate([&](double now, double) { rates.push_back(now); });

  player->play();
  advance(0.5);
  player->replaceCurrentItem(second);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return second->status() == PlayerItem::Status::ReadyToPlay; }));
  advance(2.0);

  EXPECT_EQ(ends, std::vector<const void*>{second.get()}) << "the replaced item never ends";
  // The swap happens while playing and adds no entry: the rate stays 1.0 for the second item, and
  // the one further change is the pause at its end.
  EXPECT_EQ(rates, (std::vector<double>{1.0, 0.0}));
  EXPECT_EQ(player->currentTime(), second->duration());
  // Half a second of the first item and the whole second one end at about 1.5 s, so a window from
  // 1.6 s lies entirely after the end.
  EXPECT_NEAR(levelOver(1.6, 2.4), 0.0, 1e-6) << "silent after the end";
}

TEST_F(PlayerTest, OffRateOneTheTimelineRunsAtThatRateInSilence) {
  struct Case {
    // The end is the tone's length over the rate: 2 s at rate 2.0 takes 1 s, and at rate 0.5 it
    // takes 4 s.
    double rate, end;  // device seconds at which a 2 s tone ends
  };
  for (const Case c : {Case{2.0, 1.0}, Case{0.5, 4.0}}) {
    const auto item = PlayerItem::create(compositionOf({toneFile("tone", 2)}));
    const auto player = readyPlayer(item);
    int ends = 0;
    const auto observation = NotificationCenter::defaultCenter().addObserver(
        PlayerItem::didPlayToEndTimeNotification, item.get(), nullptr, [&](const auto&) { ++ends; });
    device->clearPlayedOutput();
    const double started = player->masterClock()->currentTime();
    player->setRate(c.rate);
    // Stops 50 ms before the expected end, and the later advance of 0.1 s crosses it, which
    // brackets the notice between the two checks.
    advance(c.end - 0.05);
    // Gives a notice posted too early the time to arrive; without this turn of the run loop the
    // zero count below would prove little.
    testsupport::runLoopFor(0.02);
    EXPECT_EQ(ends, 0) << c.rate;
    EXPECT_NEAR(player->currentTime().seconds(), (player->masterClock()->currentTime() - started) * c.rate, 0.03);
    advance(0.1);
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return ends == 1; }, 1.0)) << c.rate;
    const auto played = device->playedOutput();
    // Silence can take three forms here: no channels, a channel without frames, or frames whose
    // peak is below -100 dB.
    const bool silent = played.empty() || played[0].empty() || testsupport::peakDb(played[0]) < -100;
    EXPECT_TRUE(silent) << "sound is heard at rate 1 only, rate " << c.rate;
  }
}

TEST_F(PlayerTest, AtTheEndWithoutActionTheRateStaysAndASeekToZeroPlaysAgain) {
  const auto item = PlayerItem::create(compositionOf({toneFile("tone", 1)}));
  const auto player = readyPlayer(item);
  // With this action the player does not pause itself at the end. The rate stays 1.0 while the
  // time stands at the item's duration, which is why the seek below is enough to make it sound
  // again without another play().
  player->setActionAtItemEnd(Player::ActionAtItemEnd::None);
  int ends = 0;
  const auto observation = NotificationCenter::defaultCenter().addObserver(
      PlayerItem::didPlayToEndTimeNotification, item.get(), nullptr, [&](const auto&) { ++ends; });
  const double started = device->currentTime();
  player->play();
  advance(1.2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player->rate(), 1.0);
  EXPECT_EQ(player->currentTime(), item->duration()) << "held at the end";

  advance(0.3);  // the loop restarts 0.5 s after the end
  bool sought = false;
  player->seekToTime(MediaTime::zero(), MediaTime::zero(), MediaTime::zero(),
                     [&](bool finished) { sought = finished; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return sought; }));
  advance(1.5);

  EXPECT_EQ(ends, 2) << "one notice per end";
  const auto heard = onsets();
  ASSERT_EQ(heard.size(), 2u);
  // The first pass sounds for 1 s, and the seek comes after 1.2 + 0.3 = 1.5 s of playing, so the
  // two onsets lie 1.5 s apart. The half second of silence between them is well over the default
  // onset gap.
  EXPECT_NEAR(double(heard[1] - heard[0]) / playerRate, 1.5, 0.011)
      << "the second pass starts 0.5 s after the first ended";
  (void)started;
}

TEST_F(PlayerTest, ALaterSeekSupersedesAnEarlierOneAndLandsExactly) {
  const auto item = PlayerItem::create(compositionOf({toneFile("tone", 2)}));
  const auto player = readyPlayer(item);
  std::vector<std::pair<int, bool>> completions;
  // Both seeks are issued before the run loop turns, so the first is still pending when the second
  // arrives. It must complete with false, and ahead of the second, rather than be dropped without
  // a call.
  player->seekToTime(MediaTime(1, 2), MediaTime::zero(), MediaTime::zero(), [&](bool finished) {
    completions.push_back({1, finished});
  });
  player->seekToTime(MediaTime(1237, 1000), MediaTime(1, 10), MediaTime(1, 10), [&](bool finished) {
    completions.push_back({2, finished});
  });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return completions.size() == 2; }));
  EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
  // The second seek allows a tenth of a second either way, yet the exact time asked for is
  // expected: the tolerance must not shift the result.
  EXPECT_EQ(player->currentTime(), MediaTime(1237, 1000));
}

TEST_F(PlayerTest, PeriodicAndBoundaryObserversFollowPlayback) {
  const auto item = PlayerItem::create(compositionOf({toneFile("tone", 2)}));
  const auto player = readyPlayer(item);
  std::vector<double> ticks;
  int boundaries = 0;
  const auto periodic =
      player->addPeriodicTimeObserver(MediaTime(1, 10), [&](const MediaTime& t) { ticks.push_back(t.seconds()); });
  player->addBoundaryTimeObserver({MediaTime(1, 2)}, [&] { ++boundaries; });
  player->play();
  advance(1.0);
  // Removal comes while the player is still running. Playback goes on to 1.5 s, so a last tick
  // near 1.0 shows that the observer stopped when it was removed and not when playback did.
  player->removeTimeObserver(periodic);
  advance(0.5);

  EXPECT_EQ(boundaries, 1);
  ASSERT_GE(ticks.size(), 10u);
  // Ticks at 0.0, 0.1 and so on up to 1.0 make eleven; the range of 10 to 12 leaves room for one
  // tick at either end.
  EXPECT_LE(ticks.size(), 12u) << "one per tenth of a second, plus the one the start reports";
  EXPECT_NEAR(ticks.back(), 1.0, 0.011);
}

TEST_F(PlayerTest, TapsArePreparedWhileRenderingAndFinalizedWhenTheLastHolderOfTheMixLetsGo) {
  const auto composition = compositionOf({toneFile("tone", 2)});
  const auto item = PlayerItem::create(composition);
  auto tap = std::make_shared<PlayerRecordingTap>();
  auto mix = std::make_shared<AudioMix>();
  mix->inputParameters.push_back({composition->tracks().front()->trackID(), 1.0, tap});
  item->setAudioMix(mix);
  // Dropping the test's own pointer leaves the item to hold the mix. The tap must already have
  // been initialised, before any player exists.
  mix.reset();
  EXPECT_EQ(tap->inits, 1);

  const auto player = readyPlayer(item);
  player->play();
  advance(0.5);
  EXPECT_EQ(tap->prepares, 1);
  EXPECT_GT(tap->processedFrames.load(), 0);
  // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, and the tap brings it to
  // about 0.177. The window keeps clear of the start of play and of the later detaching.
  EXPECT_NEAR(levelOver(0.1, 0.4), 0.25 / std::sqrt(2.0), 0.01) << "the tap halves the tone";

  // A second holder separates the two stages of teardown: detaching the mix unprepares the tap,
  // but finalizing waits until this pointer is released as well.
  std::shared_ptr<const AudioMix> kept = item->audioMix();
  item->setAudioMix(nullptr);
  advance(0.5);
  EXPECT_EQ(tap->unprepares, 1);
  EXPECT_EQ(tap->finalizes, 0) << "the caller still holds the mix";
  EXPECT_NEAR(levelOver(0.7, 0.9), 0.5 / std::sqrt(2.0), 0.01) << "the detached tap no longer acts";
  kept.reset();
  // No run loop turn lies between the release and this check, so finalize has to happen within the
  // release itself.
  EXPECT_EQ(tap->finalizes, 1);
  EXPECT_EQ(tap->inits, 1);
}

TEST_F(PlayerTest, AnItemWhoseFileIsGoneFails) {
  const QString path = toneFile("tone", 1);
  const auto composition = compositionOf({path});
  // The file is deleted once the composition has been built from it, so building succeeds and the
  // failure appears when the item is loaded.
  QFile::remove(path);
  const auto item = PlayerItem::create(composition);
  std::vector<PlayerItem::Status> statuses;
  // Observing starts before the player is created, so no status change can be missed. The list
  // must hold Failed alone, with no ReadyToPlay before it.
  const auto observation = item->observeStatus([&](PlayerItem::Status status) { statuses.push_back(status); });
  const auto player = Player::create(item, output);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !statuses.empty(); }));
  EXPECT_EQ(statuses, std::vector<PlayerItem::Status>{PlayerItem::Status::Failed});
  EXPECT_FALSE(item->error().domain.isEmpty());
}

TEST_F(PlayerTest, ALooperWrapsWithoutAGapAndCountsItsLoops) {
  const auto item = PlayerItem::create(compositionOf({toneFile("tone", 1)}));
  // The player starts with no item; the looper is what gives it one to play.
  const auto player = Player::create({}, output);
  const auto looper = PlayerLooper::create(player, item);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return item->status() == PlayerItem::Status::ReadyToPlay; }));
  player->play();
  advance(2.5);
  // A 1 s item wraps at 1 s and at 2 s, so 2.5 s of playing makes two loops and leaves the time at
  // 0.5 s.
  EXPECT_EQ(looper->loopCount(), 2);
  EXPECT_NEAR(player->currentTime().seconds(), 0.5, 0.011);
  // A gap of 1 ms, 48 frames, would already count as a second onset. The tone holds 440 whole
  // cycles, so its end meets its beginning at a zero crossing, and the crossing itself is far
  // shorter than 48 frames.
  EXPECT_EQ(onsets(0.001).size(), 1u) << "no silence at the wraps";
  EXPECT_NEAR(levelOver(0.9, 2.4), 0.5 / std::sqrt(2.0), 0.01);
}

TEST_F(PlayerTest, ALooperOverAnItemWithNoSoundPlaysSilence) {
  // A composition without tracks still has to become ready to play. The level is then compared
  // with exactly zero, since nothing may be mixed in.
  const auto item = PlayerItem::create(std::make_shared<Composition>());
  const auto player = Player::create({}, output);
  const auto looper = PlayerLooper::create(player, item);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return item->status() == PlayerItem::Status::ReadyToPlay; }));
  player->play();
  advance(0.5);
  EXPECT_EQ(levelOver(0, 0.5), 0);
}

// A whole-second flash in both picture and sound: the picture's white frame and the
// sound's click must reach the viewer within one frame of each other, every second.
TEST_F(PlayerTest, PictureAndSoundStayWithinOneFrameOverAMinute) {
  constexpr int seconds = 60;
  constexpr int fps = 30;
  testsupport::VideoSpec spec;
  spec.size = QSize(32, 32);
  spec.framesPerSecond = fps;
  spec.keyFrameInterval = fps;
  // Frames 30, 60 and so on up to 1770 are white, which makes 59 flashes, matching the 59 clicks
  // written for seconds 1 to 59.
  spec.frameColours.clear();
  // The first picture shows while the player waits to start: the flashes begin at one second.
  for (int i = 0; i < seconds * fps; ++i)
    spec.frameColours << (i % fps == 0 && i > 0 ? QColor(Qt::white) : QColor(Qt::black));
  const QString video = home.path() + "/flash.mov";
  testsupport::writeVideoFile(video, spec);

  testsupport::Signal clicks(1, int(seconds * playerRate));
  // A click lasts 240 frames, or 5 ms. Its first sample is sin(0) = 0, so it is detected one frame
  // after the whole second, within the two frames the final check allows.
  for (int s = 1; s < seconds; ++s)
    for (int i = 0; i < 240; ++i) clicks.channels[0][std::size_t(s * playerRate) + i] = 0.5f * float(std::sin(i * 0.3));
  const QString audio = home.path() + "/clicks.caf";
  testsupport::writeAudioFile(audio, clicks, playerRate);

  const auto item = PlayerItem::create(compositionOf({video, audio}));
  const auto player = readyPlayer(item);
  std::vector<double> flashes;  // clock times at which a white frame first shows
  bool white = false;
  const auto frames = player->observeFrames([&] {
    const QImage frame = player->currentFrame();
    // White is judged by brightness over 200 instead of by an exact colour, since encoding may
    // shift it. Recording just the change from dark to white counts a flash once, however often
    // its frame is reported.
    const bool nowWhite = !frame.isNull() && qGray(frame.pixel(frame.width() - 2, frame.height() - 2)) > 200;
    if (nowWhite && !white) flashes.push_back(device->currentTime());
    white = nowWhite;
  });
  const double start = device->currentTime() + 0.25;
  player->setRate(1.0, MediaTime::zero(), start);
  // Steps of 1/240 s give eight per picture frame, so a flash is timed to about 4 ms against a
  // tolerance of 33 ms. The default 10 ms step would be much coarser.
  advance(seconds + 0.5, 1.0 / 240);

  // The half-second gap keeps the zero crossings inside a click from splitting it, and is still
  // shorter than the near-second of silence between clicks.
  const auto heard = onsets(0.5);
  ASSERT_EQ(heard.size(), std::size_t(seconds - 1));
  ASSERT_EQ(flashes.size(), std::size_t(seconds - 1));
  for (int s = 1; s < seconds; ++s) {
    const double sound = double(heard[s - 1]) / playerRate + output->latency();
    EXPECT_NEAR(flashes[s - 1], sound, 1.0 / fps) << "second " << s;
    EXPECT_NEAR(sound, start + s, 2.0 / playerRate) << "second " << s;
  }
}

}  // namespace
