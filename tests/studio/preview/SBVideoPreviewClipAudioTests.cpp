/*
 * Loads short sine takes through SBVideoPreviewClipAudio, reads the resulting mix offline and
 * measures tone levels, so the preview's sound is judged by its samples and not by its settings.
 * load() replaces the fixture's composition and waits for the mix, and play() reads that mix
 * against the same composition, so a mix has to be played before the next load. Changes made
 * between the creation of the reader and its first read stand for live changes. The remaining
 * tests cover the order in which taps are let go at teardown and whether the result depends on the
 * number of cores.
 */
#include "studio/preview/SBVideoPreviewClipAudio.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioMixReader.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <numbers>

using namespace platform::media;
using testsupport::Signal;

namespace {

// The files are written and the mix is read at this one rate, so a position in the output is
// seconds times 48000; 4800, where most measurements start, is 0.1 s in.
constexpr double rate = 48000;
// Two octaves apart, so each take can be measured on its own in the mix. The windows used below
// hold whole periods of both: 4800 to 43200 is 0.8 s, which is 240 periods of the low tone and 960
// of the high one, so neither leaks into the other's reading.
constexpr double lowTone = 300, highTone = 1200;  // the first and the third take

// Level in dB of the tone at `frequency` in a stretch of samples (Goertzel).
double toneDb(const std::vector<float>& samples, double frequency, int from, int to) {
  const double w = 2 * std::numbers::pi * frequency / rate;
  double s1 = 0, s2 = 0;
  for (int i = from; i < to; ++i) {
    const double s0 = samples[i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // The last two states give the squared magnitude at this frequency without a full transform.
  // Rounding can leave it slightly below zero when the tone is absent, hence the clamp before the
  // square root.
  const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
  // Scaled so that a full-scale sine reads 0 dB; the test tones of amplitude 0.25 read about -12
  // dB.
  const double amplitude = 2 * std::sqrt(std::max(power, 0.0)) / (to - from);
  // The small term keeps the logarithm finite: silence reads -240 dB, not minus infinity, so
  // differences between two levels stay usable.
  return 20 * std::log10(amplitude + 1e-12);
}

// Stands in for the preview view's player: holds the mix the way an item does.
class HeldMix final : public SBVideoPreviewClipAudio::Host {
 public:
  void pause() override { ++pauses; }
  // Moving out of the pointer leaves `mix` null, which is how a test sees that the mix was taken
  // away; the caller then holds the reference.
  std::shared_ptr<const AudioMix> detachAudioMix() override { return std::move(mix); }
  std::shared_ptr<const AudioMix> mix;
  int pauses = 0;
};

}  // namespace

class SBVideoPreviewClipAudioTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    testsupport::TemporaryHomeTest::SetUp();
    // Each tone is followed by silence, where echo and reverb ring on.
    lowPath = home.path() + "/low.wav";
    highPath = home.path() + "/high.wav";
    // One second of tone and half a second of silence make the 1.5 s that the duration and tail
    // checks count on.
    testsupport::writeAudioFile(lowPath, testsupport::withSilenceAfter(testsupport::sine(lowTone, 0.25, 1.0), 0.5),
                                rate);
    testsupport::writeAudioFile(highPath, testsupport::withSilenceAfter(testsupport::sine(highTone, 0.25, 1.0), 0.5),
                                rate);
  }

  static QVariantMap liveTake(const QString& path) {
    // "filter" asks for a live chain; without it the take plays at its "volume" and the setters
    // have no effect on it.
    return {{"url", QUrl::fromLocalFile(path)}, {"volume", 1.0}, {"filter", true}};
  }
  // Three takes; the second has no file.
  QList<QVariantMap> threeTakes() const {
    // The gap in the middle separates an entry's index from its track's position: the third take
    // is index 2 for the setters but only the second input of the mix.
    return {liveTake(lowPath), liveTake(home.path() + "/missing.wav"), liveTake(highPath)};
  }

  // Builds the preview's sound and waits for it; the mix is what the player would get.
  AudioMix load(SBVideoPreviewClipAudio& audio, const QList<QVariantMap>& entries, bool supportTap = true) {
    // A new composition for each load, so tracks of an earlier load cannot end up in this one. The
    // 10 s passed below is an upper limit, well beyond the 1.5 s takes.
    composition = std::make_shared<Composition>();
    std::optional<AudioMix> mix;
    audio.loadAudioMix(entries, composition, MediaTime(10, 1), supportTap,
                       [&](std::vector<AudioMixInputParameters> parameters) { mix = AudioMix{std::move(parameters)}; });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return mix.has_value(); }));
    // If the mix never came, the expectation above has already failed and an empty mix lets the
    // test end without reading an unset optional.
    return mix.value_or(AudioMix{});
  }

  // What the listener hears: the whole mix, stereo. `whilePlaying` runs once the
  // taps are prepared, as a live change while the player renders.
  Signal play(const AudioMix& mix, const std::function<void()>& whilePlaying = {}) {
    platform::foundation::Error error;
    // Creating the reader prepares the taps, so a change made after this line reaches running
    // chains and not just stored settings.
    auto reader = AudioMixReader::create(composition, mix, {}, rate, 2, &error);
    EXPECT_TRUE(reader) << error.description().toStdString();
    Signal output(2, 0);
    if (!reader) return output;
    if (whilePlaying) whilePlaying();
    std::vector<float> block(2 * AudioMixReader::maximumFramesPerRead);
    // Frames come interleaved, left then right. Zero ends the loop at the end of the sound, and a
    // negative count is a failed read that leaves what was gathered so far.
    while (int frames = reader->read(block.data(), AudioMixReader::maximumFramesPerRead)) {
      if (frames < 0) break;
      for (int i = 0; i < frames; ++i) {
        output.channels[0].push_back(block[2 * i]);
        output.channels[1].push_back(block[2 * i + 1]);
      }
    }
    return output;
  }

  std::shared_ptr<Composition> composition;
  QString lowPath, highPath;
};

TEST_F(SBVideoPreviewClipAudioTest, OneTapPerEntryEvenWithoutAFile) {
  auto audio = std::make_shared<SBVideoPreviewClipAudio>(nullptr);
  const AudioMix mix = load(*audio, threeTakes());
  // A tap is kept for the take without a file too, so the indexes of the later takes do not shift.
  EXPECT_EQ(audio->audioTaps().size(), 3u);
  ASSERT_EQ(mix.inputParameters.size(), 2u);
  EXPECT_EQ(composition->tracksWithMediaType(MediaType::Audio).size(), 2u);
  EXPECT_NE(mix.inputParameters[0].trackId, mix.inputParameters[1].trackId);
  for (const auto& input : mix.inputParameters) {
    EXPECT_TRUE(composition->trackWithTrackID(input.trackId));
    EXPECT_TRUE(input.tap);
  }
  // The sound stops where the takes do: 1.5 s, not at the limit.
  EXPECT_NEAR(composition->duration().seconds(), 1.5, 1e-3);
}

TEST_F(SBVideoPreviewClipAudioTest, LiveSettersReachTheTakeAtTheirIndexOnly) {
  // The tone is measured up to 0.9 s, clear of its end at 1.0 s. The tail starts 0.1 s after the
  // tone stops and ends one sample short of the 1.5 s file.
  const int toneEnd = int(0.9 * rate), tailStart = int(1.1 * rate), tailEnd = int(1.5 * rate) - 1;
  const QVariantMap compressor{{"threshold", -40}, {"ratio", 10}, {"attackTime", 0.001}, {"releaseTime", 1}};
  const QVariantMap gate{{"threshold", 20},     {"headroom", 40},      {"expansionThreshold", -6},
                         {"expansionRatio", 4}, {"attackTime", 0.001}, {"releaseTime", 0.05}};
  const QVariantMap cut{
      {"bands", QVariantList{QVariantMap{{"type", 2}, {"frequency", highTone}, {"gain", -12}, {"q", 1}}}}};
  struct Case {
    const char* name;
    std::function<void(SBVideoPreviewClipAudio&)> change;
    // The third take's tone in the left and right channel, change against unchanged: from, to (dB).
    double leftFrom, leftTo, rightFrom, rightTo;
  };
  // Each range is the change in dB against the untouched mix. A volume of 0.25 is 20·log10(0.25) =
  // -12.04, so -13 to -11. Panned fully left, the right channel falls to about -240 from -12, a
  // change near -228, which is why its lower bound is -300. The two bad indexes ask for volume 0,
  // so a setter that hit the wrong take would silence it and show at once.
  const Case cases[] = {
      {"volume", [](auto& a) { a.adjustAudioVolume(0.25, 2); }, -13, -11, -13, -11},
      {"pan", [](auto& a) { a.adjustAudioPan(-1, 2); }, -0.5, 0.5, -300, -60},
      {"compression", [&](auto& a) { a.setCompression(compressor, 2); }, -40, -6, -40, -6},
      {"gate", [&](auto& a) { a.setNoiseGate(gate, 2); }, -40, -6, -40, -6},
      {"equaliser", [&](auto& a) { a.setEQ(cut, 2); }, -13.5, -10.5, -13.5, -10.5},
      {"index past the end", [](auto& a) { a.adjustAudioVolume(0, 3); }, -0.1, 0.1, -0.1, 0.1},
      {"negative index", [](auto& a) { a.adjustAudioVolume(0, -1); }, -0.1, 0.1, -0.1, 0.1},
  };
  auto reference = std::make_shared<SBVideoPreviewClipAudio>(nullptr);
  // Played right away, before the loop's loads replace the composition this mix belongs to.
  const Signal before = play(load(*reference, threeTakes()));
  for (const Case& c : cases) {
    // A fresh object for each case, so one change cannot add to the next.
    auto audio = std::make_shared<SBVideoPreviewClipAudio>(nullptr);
    const Signal after = play(load(*audio, threeTakes()), [&] { c.change(*audio); });
    for (int channel = 0; channel < 2; ++channel) {
      const double high = toneDb(after.channels[channel], highTone, 4800, toneEnd) -
                          toneDb(before.channels[channel], highTone, 4800, toneEnd);
      EXPECT_GE(high, channel == 0 ? c.leftFrom : c.rightFrom) << c.name << " channel " << channel;
      EXPECT_LE(high, channel == 0 ? c.leftTo : c.rightTo) << c.name << " channel " << channel;
      // The first take is untouched.
      EXPECT_NEAR(toneDb(after.channels[channel], lowTone, 4800, toneEnd),
                  toneDb(before.channels[channel], lowTone, 4800, toneEnd), 0.5)
          << c.name;
    }
  }

  // Pitch moves the third take an octave up; echo and reverb ring on after it.
  for (const auto& [name, change] : std::vector<std::pair<const char*, std::function<void(SBVideoPreviewClipAudio&)>>>{
           {"pitch", [](auto& a) { a.adjustPitch(0.5, 2); }},
           {"echo", [](auto& a) { a.adjustEcho(1, 2); }},
           {"reverb", [](auto& a) { a.adjustReverb(0.5, 2); }}}) {
    auto audio = std::make_shared<SBVideoPreviewClipAudio>(nullptr);
    const Signal after = play(load(*audio, threeTakes()), [&, &apply = change] { apply(*audio); });
    if (std::string(name) == "pitch") {
      // The energy has to move and not just vanish: 2400 Hz comes within 3 dB of the old 1200 Hz
      // level, while 1200 Hz itself falls below -40 dB.
      EXPECT_GT(toneDb(after.channels[0], 2 * highTone, 4800, toneEnd),
                toneDb(before.channels[0], highTone, 4800, toneEnd) - 3);
      EXPECT_LT(toneDb(after.channels[0], highTone, 4800, toneEnd), -40);
    } else {
      // The untouched tail has to be silent first, otherwise a loud tail after the change would
      // prove nothing.
      EXPECT_LT(testsupport::rmsDb(before.channels[0], tailStart, tailEnd), -90) << name;
      EXPECT_GT(testsupport::rmsDb(after.channels[0], tailStart, tailEnd), -50) << name;
    }
  }
}

TEST_F(SBVideoPreviewClipAudioTest, MuteAllButOneThenHearEveryTakeAgain) {
  auto audio = std::make_shared<SBVideoPreviewClipAudio>(nullptr);
  const AudioMix mix = load(*audio, threeTakes());
  // Set before the reader exists, so the muting has to survive the preparation of the taps. The
  // index names the take that stays audible.
  audio->muteAllAudio(true, 2);
  Signal solo = play(mix);
  // The first 0.1 s is checked by its overall level, since the tone measurements skip it and would
  // miss a burst at the start.
  EXPECT_LT(testsupport::rmsDb(solo.channels[0], 0, 4800), 0);
  EXPECT_LT(toneDb(solo.channels[0], lowTone, 4800, 40000), -100);
  EXPECT_GT(toneDb(solo.channels[0], highTone, 4800, 40000), -20);

  audio->muteAllAudio(false, 2);
  // The same mix is read a second time, so the taps must be able to start over after a finished
  // read.
  Signal all = play(mix);
  EXPECT_GT(toneDb(all.channels[0], lowTone, 4800, 40000), -20);
  EXPECT_GT(toneDb(all.channels[0], highTone, 4800, 40000), -20);
}

TEST_F(SBVideoPreviewClipAudioTest, TakesWithoutLiveChainsPlayAtTheirVolumeAndIgnoreTheSetters) {
  QVariantMap silent = liveTake(lowPath);
  silent["filter"] = false;
  silent["volume"] = 0;
  QVariantMap half = liveTake(highPath);
  half["filter"] = false;
  half["volume"] = 0.5;
  for (bool supportTap : {true, false}) {
    auto audio = std::make_shared<SBVideoPreviewClipAudio>(nullptr);
    // The index still counts entries, not tracks: `half` is index 1 although it is the only input
    // of the mix.
    const AudioMix mix = load(*audio, {silent, half}, supportTap);
    ASSERT_EQ(audio->audioTaps().size(), 2u) << supportTap;
    ASSERT_EQ(mix.inputParameters.size(), 1u) << "a silent take without a chain gets no track";
    const Signal output = play(mix, [&] {
      audio->adjustPitch(0.5, 1);
      // If this setter took effect, the tone would be gone instead of at its expected level.
      audio->adjustAudioVolume(0, 1);
    });
    EXPECT_LT(toneDb(output.channels[0], lowTone, 4800, 40000), -100);
    // Amplitude 0.25 at volume 0.5 gives 0.125, about -18 dB.
    EXPECT_NEAR(toneDb(output.channels[0], highTone, 4800, 40000), 20 * std::log10(0.125), 0.5) << supportTap;
  }
}

TEST_F(SBVideoPreviewClipAudioTest, DetachedTapsAreReleasedASecondAfterTeardown) {
  // Atomic, so the count holds whichever thread posts the notice.
  std::atomic<int> notices = 0;
  auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBAudioTapProcessor::tapFinalizedNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification&) { ++notices; });
  // Declared before `audio`, which is given a plain pointer to it, so the player is still there
  // when the local `audio` goes.
  HeldMix player;
  auto audio = std::make_shared<SBVideoPreviewClipAudio>(&player);
  player.mix = std::make_shared<AudioMix>(load(*audio, threeTakes()));
  EXPECT_EQ(player.pauses, 1);
  // The player takes the taps into use.
  for (const auto& input : player.mix->inputParameters) {
    // The tap counter follows taps in use, so they are initialised and prepared by hand here, in
    // the order a player would do it.
    input.tap->init();
    input.tap->prepare({rate, 2}, 512);
  }
  ASSERT_EQ(SBAudioTapProcessor::tapCounter(), 2);

  audio->teardownAudioTaps();
  EXPECT_TRUE(audio->audioTaps().empty());
  EXPECT_FALSE(player.mix);
  testsupport::runLoopFor(0.8);
  // The mix is already detached, yet both taps must outlive it for a while. This check at 0.8 s
  // and the next, which allows one more second, bracket the delay.
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 2) << "still held while the player may render";
  EXPECT_TRUE(testsupport::runLoopUntil([] { return SBAudioTapProcessor::tapCounter() == 0; }, 1.0));
  // One notice for the whole teardown, although two taps were released.
  EXPECT_EQ(notices, 1);
}

// Four takes with live chains (pitch, reverb, echo and pan): read with the takes
// spread over the cores this process may use, the mix is the same to the bit as
// read on one core.
TEST_F(SBVideoPreviewClipAudioTest, TakesMixedOnEveryCoreSoundAsOnOne) {
  QList<QVariantMap> takes;
  for (const QString& path : {lowPath, highPath, lowPath, highPath}) {
    QVariantMap take = liveTake(path);
    take.insert({{"pitch", 0.1}, {"reverb", 0.3}, {"echo", 0.2}, {"pan", 0.3}});
    takes << take;
  }
  cpu_set_t every;
  // The allowed cores are saved first, because the mask must be put back before the second read.
  ASSERT_EQ(sched_getaffinity(0, sizeof every, &every), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &every)) continue;
    CPU_SET(cpu, &one);
    break;
  }
  // On Linux the mask applies to the calling thread and is inherited by threads it starts later,
  // so workers created for this read stay on the one core too.
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  auto alone = std::make_shared<SBVideoPreviewClipAudio>(nullptr);
  const Signal onOneCore = play(load(*alone, takes));
  ASSERT_EQ(sched_setaffinity(0, sizeof every, &every), 0);

  auto spread = std::make_shared<SBVideoPreviewClipAudio>(nullptr);
  const Signal onEveryCore = play(load(*spread, takes));
  // Two silent mixes would also be equal, so the sound has to be audible before the comparison
  // means anything.
  ASSERT_GT(testsupport::rmsDb(onOneCore.channels[0]), -30);
  // Compared sample by sample without tolerance: adding floats in another order can change the
  // last bits, so the takes must be summed in a fixed order whatever thread finishes first.
  EXPECT_TRUE(onEveryCore.channels == onOneCore.channels);
}
