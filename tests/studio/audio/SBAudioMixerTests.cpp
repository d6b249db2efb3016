/*
 * Tests the clip mixer live and when mixing down to a file, along with the robot and gain filters
 * on their own. Live tests write clips to a temporary home, start them at the mixer's sync time
 * and read levels and frequencies from the null device's record, using its clock to choose the
 * window. Tones are told apart by frequency and by panning clips to opposite sides. The recording
 * fixture adds a call that waits for the final report and checks that live playback comes back
 * afterwards.
 */
#include "platform/audio/AudioController.h"
#include "platform/audio/AudioFilter.h"
#include "platform/foundation/DispatchQueue.h"
#include "studio/audio/SBAudioMixer.h"
#include "studio/audio/SBClipChannel.h"
#include "studio/audio/SBGainAudioFilter.h"
#include "studio/audio/SBRobotAudioFilter.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double audioMixerRate = 44100;
const double audioMixerToneDb = 20 * std::log10(0.5 / std::sqrt(2));

// A tone `cents` above or below `frequency`.
double shifted(double frequency, double cents) { return frequency * std::pow(2.0, cents / 1200); }

// A steady level, which has no frequency of its own, so a frequency measured after a filter comes
// from that filter.
testsupport::Signal constant(float value, double seconds, int channels = 1) {
  testsupport::Signal signal(channels, int(std::lround(seconds * audioMixerRate)));
  for (auto& channel : signal.channels) std::fill(channel.begin(), channel.end(), value);
  return signal;
}

class SBAudioMixerTest : public testsupport::NullAudioSessionTest {
 protected:
  // A clip entry playing `signal`, with the effect settings of `settings`.
  QVariantMap clip(const QString& name, const testsupport::Signal& signal, QVariantMap settings = {}) {
    const QString path = home.path() + "/" + name + ".wav";
    testsupport::writeAudioFile(path, signal, audioMixerRate);
    settings.insert("url", QUrl::fromLocalFile(path));
    // A clip that names no volume gets 1, so the tests that don't set one hear the tone at its
    // full level.
    settings.insert("volume", settings.value("volume", 1));
    return settings;
  }

  // What the device played between two times on its clock, per channel.
  std::vector<std::vector<float>> played(double from, double to) const {
    auto output = device->playedOutput();
    for (auto& channel : output) {
      const long end = std::min(long(to * audioMixerRate), long(channel.size()));
      // Both ends are held to what was recorded, so a window past the end comes back short or
      // empty instead of reading outside the vector.
      channel = std::vector<float>(channel.begin() + std::min(long(from * audioMixerRate), end), channel.begin() + end);
    }
    return output;
  }

  // Starts every clip at the mixer's sync time and plays for `seconds` from now.
  void play(SBAudioMixer& mixer, double seconds) {
    // The sync time lies about 0.1 s ahead, and `seconds` includes that wait: 0.6 gives roughly
    // 0.5 s of sound.
    mixer.playMixedAudioWithHostTime(mixer.audioSyncTime(), 0);
    device->advance(seconds);
  }

  double frequencyPlayed(double from, double to, int channel = 0) const {
    return testsupport::measuredFrequency(played(from, to)[channel], audioMixerRate);
  }
};

TEST_F(SBAudioMixerTest, PlaysEveryClipFromTheSyncTimeWithItsVolumeAndPan) {
  auto mixer = SBAudioMixer::create(
      {clip("low", testsupport::sine(440, 0.5, 1, audioMixerRate, 1), {{"volume", 0.5}, {"pan", -1}}),
       QVariantMap{{"volume", 1}}, clip("high", testsupport::sine(1000, 0.5, 1, audioMixerRate, 2), {{"pan", 7}}),
       QVariantMap{{"url", QUrl::fromLocalFile(home.path() + "/missing.wav")}}});
  // Entries without a playable file keep their node, so an index into the clip list stays valid
  // for the nodes: "high" remains 2.
  ASSERT_EQ(mixer->inputNodes().size(), 4u);
  EXPECT_FALSE(mixer->inputNodes()[1]->player()) << "no url";
  EXPECT_FALSE(mixer->inputNodes()[3]->player()) << "no file";
  // 1 and 3 have no player and 4 is one past the last node. Calls on them must do nothing and
  // leave the other clips as they were.
  for (unsigned index : {1u, 3u, 4u}) {
    mixer->adjustVolume(1, index);
    mixer->adjustPan(0, index);
    mixer->setRobotForClipAtIndex(index);
  }

  play(*mixer, 0.6);
  EXPECT_LT(testsupport::peakDb(played(0, 0.099)[0]), -100) << "nothing before the sync time";
  EXPECT_GT(testsupport::peakDb(played(0.1, 0.11)[0]), -20);
  EXPECT_NEAR(frequencyPlayed(0.2, 0.5, 0), 440, 2) << "pan -1 keeps the low clip on the left";
  // Volume 0.5 is -6.02 dB, and hard panning adds no gain of its own.
  EXPECT_NEAR(testsupport::rmsDb(played(0.2, 0.5)[0]), audioMixerToneDb - 6.02, 0.1);
  EXPECT_NEAR(frequencyPlayed(0.2, 0.5, 1), 1000, 2) << "a pan of 7 is held to 1, the right";
  EXPECT_NEAR(testsupport::rmsDb(played(0.2, 0.5)[1]), audioMixerToneDb, 0.1);

  mixer->adjustVolume(0, 0);
  mixer->adjustPan(-1, 2);
  // Dropping what was heard so far makes the record start with the changed settings. The low clip
  // is now mute and the high one moved left, so the right side has to be empty.
  device->clearPlayedOutput();
  device->advance(0.2);
  const auto afterChange = device->playedOutput();
  EXPECT_NEAR(testsupport::measuredFrequency(afterChange[0], audioMixerRate), 1000, 2);
  EXPECT_LT(testsupport::peakDb(afterChange[1]), -100);
}

TEST_F(SBAudioMixerTest, PausesAndResumesFromAPositionAtAHostTime) {
  // One second at 440 Hz, then one at 880 Hz, so the frequency heard tells which part of the clip
  // is playing.
  testsupport::Signal twoTones(1, int(2 * audioMixerRate));
  const auto first = testsupport::sine(440, 0.5, 1, audioMixerRate, 1);
  const auto second = testsupport::sine(880, 0.5, 1, audioMixerRate, 1);
  std::copy(first.channels[0].begin(), first.channels[0].end(), twoTones.channels[0].begin());
  std::copy(second.channels[0].begin(), second.channels[0].end(), twoTones.channels[0].begin() + int(audioMixerRate));
  auto mixer = SBAudioMixer::create({clip("tones", twoTones)});
  play(*mixer, 0.5);
  mixer->pauseMixedAudio();
  device->advance(0.3);
  EXPECT_LT(testsupport::peakDb(played(0.55, 0.8)[0]), -100);

  // The clock stands at 0.8 s, so the clip starts at 1.0 s on the clock, one second into its own
  // time. The silent window ends just before that and the 880 Hz window opens 50 ms after it.
  mixer->resumeMixedAudioFromTime(1.0, device->currentTime() + 0.2);
  device->advance(0.6);
  EXPECT_LT(testsupport::peakDb(played(0.85, 0.99)[0]), -100) << "waits for the host time";
  EXPECT_NEAR(frequencyPlayed(1.05, 1.35), 880, 2) << "plays from 1 s into the clip";

  // Loading again while the clip is playing must also stop it; nothing starts until the next play
  // or resume.
  mixer->loadAudioFiles();
  device->clearPlayedOutput();
  device->advance(0.2);
  EXPECT_LT(testsupport::peakDb(device->playedOutput()[0]), -100) << "rewound and stopped";
}

TEST_F(SBAudioMixerTest, TheClipsOwnPitchFollowsItsMetadata) {
  // A pitch of 1 means 300 cents here: 0.5 raises 440 Hz by 150 cents to about 479.8 Hz, and -1
  // lowers it to about 370 Hz. Without "filter", or with an audioFilterType of 4, the pitch is
  // ignored and the tone stays at 440 Hz.
  struct Case {
    const char* name;
    QVariantMap settings;
    double expected;
  } cases[] = {
      {"no filter", {{"pitch", 1}}, 440},
      {"pitch", {{"filter", true}, {"pitch", 0.5}}, shifted(440, 150)},
      {"pitch2400_ wins, held to 1", {{"filter", true}, {"pitch", 0.2}, {"pitch2400_", 1.7}}, shifted(440, 300)},
      {"file carries its effects", {{"filter", true}, {"pitch", 1}, {"audioFilterType", 4}}, 440},
      {"export", {{"filter", true}, {"export", true}, {"pitch", -1}}, shifted(440, -300)},
  };
  for (const Case& c : cases) {
    device->clearPlayedOutput();
    const double start = device->currentTime();
    auto mixer = SBAudioMixer::create({clip(c.name, testsupport::sine(440, 0.5, 1, audioMixerRate, 1), c.settings)});
    play(*mixer, 0.8);
    // The first 0.5 s, which contain the wait for the sync time, are skipped so that the pitch has
    // settled.
    EXPECT_NEAR(frequencyPlayed(start + 0.5, start + 0.8), c.expected, 2) << c.name;
  }
}

TEST_F(SBAudioMixerTest, EchoAndReverbLeaveATailAfterTheClipOnlyWhenAsked) {
  struct Case {
    const char* name;
    QVariantMap settings;
    bool tail;
  } cases[] = {
      {"dry", {{"filter", true}}, false},
      {"dry export", {{"filter", true}, {"export", true}}, false},
      {"echo", {{"filter", true}, {"echo", 1}}, true},
      {"reverb", {{"filter", true}, {"reverb", 1}}, true},
      {"effects off", {{"echo", 1}, {"reverb", 1}}, false},
  };
  for (const Case& c : cases) {
    device->clearPlayedOutput();
    // When the clip becomes audible: now plus the 0.1 s up to the sync time.
    const double start = device->currentTime() + 0.1;
    // A 50 ms burst, then silence to the end of the clip.
    auto burst =
        testsupport::withSilenceAfter(testsupport::sine(1000, 0.5, 0.05, audioMixerRate, 1), 0.6, audioMixerRate);
    auto mixer = SBAudioMixer::create({clip(c.name, burst, c.settings)});
    play(*mixer, 0.7);
    // The burst ends 0.05 s after `start`, so this window opens 210 ms later. A dry clip is silent
    // there, and whatever is heard is echo or reverb.
    const double tailDb = testsupport::rmsDb(played(start + 0.26, start + 0.32)[0]);
    if (c.tail)
      EXPECT_GT(tailDb, -40) << c.name;
    else
      EXPECT_LT(tailDb, -100) << c.name;
  }
}

TEST_F(SBAudioMixerTest, VoicePresetsReplaceTheClipsEffectsUntilCustomBringsThemBack) {
  // The clips sit on opposite sides so both can be measured in one run. Playback adds up to 2.5 s,
  // well inside their 4 s; a further step must not run past that end.
  auto mixer = SBAudioMixer::create(
      {clip("voice", testsupport::sine(440, 0.5, 4, audioMixerRate, 1), {{"filter", true}, {"pitch", 1}, {"pan", -1}}),
       clip("robot", constant(0.5, 4), {{"pan", 1}})});
  play(*mixer, 0.5);
  EXPECT_NEAR(frequencyPlayed(0.3, 0.5), shifted(440, 300), 2);

  // Order matters: custom comes last, so it has to undo a preset and bring back the 300 cents of
  // the metadata. 1000 cents up is about 784 Hz, 1000 down about 247 Hz.
  struct Step {
    const char* name;
    std::function<void()> apply;
    double expected;
  } steps[] = {
      {"high voice", [&] { mixer->setChipmunkForClipAtIndex(0); }, shifted(440, 1000)},
      {"low voice", [&] { mixer->setVaderForClipAtIndex(0); }, shifted(440, -1000)},
      {"custom", [&] { mixer->setCustomForClipAtIndex(0); }, shifted(440, 300)},
  };
  for (const Step& step : steps) {
    step.apply();
    const double now = device->currentTime();
    device->advance(0.5);
    // The first 0.3 s after a change are left out, because the old pitch may still be sounding
    // there.
    EXPECT_NEAR(frequencyPlayed(now + 0.3, now + 0.5), step.expected, 2) << step.name;
  }

  // The robot multiplies by a 200 Hz sine: a steady level comes out as that tone.
  mixer->setRobotForClipAtIndex(1);
  const double now = device->currentTime();
  device->advance(0.5);
  EXPECT_NEAR(frequencyPlayed(now + 0.1, now + 0.5, 1), 200, 1);
  // 0.5 times a full-scale sine is a sine of amplitude 0.5, hence the same -9.03 dB as the test
  // tones.
  EXPECT_NEAR(testsupport::rmsDb(played(now + 0.1, now + 0.5)[1]), audioMixerToneDb, 0.1);
}

// 200 Hz at 44.1 kHz takes 220.5 frames a cycle, and the phase grows by 1 / 220.5 a frame. Going
// from -1 to 1 therefore takes 441 frames, two whole cycles, so the wrap falls where the sine
// repeats.
TEST(SBRobotAudioFilterTest, StepsItsPhaseOnceForEveryFrameAndWrapsToMinusOne) {
  auto robot = SBRobotAudioFilter::create({audioMixerRate, 1});
  std::vector<float> ones(221, 1.0f);
  float* channels[] = {ones.data()};
  robot->process(channels, 1, 1);
  EXPECT_NEAR(robot->phase(), 1 / 220.5, 1e-6);

  robot->setPhase(0.999);
  robot->process(channels, 1, 1);
  // 0.999 + 0.0045 passes 1, and the phase is set to exactly -1; the 0.0035 beyond is dropped, not
  // carried over.
  EXPECT_EQ(robot->phase(), -1);

  // The two calls above changed the first sample, so the buffer is refilled before checking that
  // it passes through untouched.
  std::fill(ones.begin(), ones.end(), 1.0f);
  robot->setFrequency(0);
  robot->process(channels, 1, 221);
  robot->setFrequency(200);
  robot->setBypassed(true);
  robot->process(channels, 1, 221);
  EXPECT_EQ(ones, std::vector<float>(221, 1.0f)) << "off and bypassed pass the audio on";
}

TEST(SBGainAudioFilterTest, MapsItsGainToDecibelsOnTheWayThrough) {
  // Half is unity, and the scale is uneven around it: a quarter above gives +12 dB, a quarter
  // below -48 dB.
  for (auto [gain, decibels] : {std::pair{0.75, 12.0}, {0.25, -48.0}, {0.5, 0.0}, {1.0, 24.0}}) {
    SBGainAudioFilter filter;
    filter.setGain(gain);
    EXPECT_EQ(filter.gain(), gain);
    // Quiet enough for the largest boost: +24 dB is about 16 times, which takes 0.01 to 0.16.
    auto signal = testsupport::sine(1000, 0.01, 0.2, audioMixerRate, 1);
    filter.audioFilter()->audioUnit().prepare(audioMixerRate, 1, 4096);
    testsupport::renderInBlocks(
        signal, 512, [&](float* const* channels, int frames) { filter.audioFilter()->render(channels, frames); });
    // Levels are taken from frame 4410 on, leaving out the first 0.1 s.
    EXPECT_NEAR(testsupport::rmsDb(signal.channels[0], 4410), 20 * std::log10(0.01 / std::sqrt(2)) + decibels, 0.1)
        << gain;
  }
}

class SBAudioMixerRecordingTest : public SBAudioMixerTest {
 protected:
  struct Report {
    std::optional<platform::foundation::Error> error;
    double progress;
  };

  // Keeps all reports in order, so tests can check their number and that progress doesn't go back.
  // The wait ends at progress 1, which a failed recording has to send too.
  std::vector<Report> record(SBAudioMixer& mixer, const QString& path, int bitRate = 128000) {
    std::vector<Report> reports;
    mixer.recordAudioToURL(QUrl::fromLocalFile(path), bitRate, [&](const auto& error, double progress) {
      reports.push_back({error, progress});
    });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return !reports.empty() && reports.back().progress == 1.0; }));
    return reports;
  }
};

TEST_F(SBAudioMixerRecordingTest, MixesEveryClipDownToTheLongestClipsLength) {
  auto mixer = SBAudioMixer::create({clip("long", testsupport::sine(440, 0.5, 10, audioMixerRate, 1), {{"pan", -1}}),
                                     clip("short", testsupport::sine(1000, 0.5, 4, audioMixerRate, 2), {{"pan", 1}})});
  // Leaves both players part way through their clips, so a mix that carried on from there would
  // start 0.2 s or so too late in the material.
  play(*mixer, 0.3);
  const QString path = home.path() + "/mix.m4a";
  const auto reports = record(*mixer, path);

  // 10 s are 441000 frames: 107 full blocks make 438272, and the remaining 2728 need a 108th. That
  // last block is cut to size in the file, which is why its length is checked as well.
  ASSERT_EQ(reports.size(), 109u) << "108 blocks of 4096 frames, then the completion";
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].progress, reports[i - 1].progress);
  // The last block's report stops at 0.99; 1 is kept for the completion, after the file is done.
  EXPECT_EQ(reports[107].progress, 0.99);
  EXPECT_FALSE(reports.back().error);
  EXPECT_TRUE(mixer->audioController()->isRunning()) << "live playback resumes";

  const testsupport::Signal mix = testsupport::readAudioFile(path, {audioMixerRate, 2}).signal;
  EXPECT_EQ(mix.frames(), 441000) << "the file ends with the longest clip, not at a block boundary";
  // Frames [from, to) of one side of the mix.
  auto side = [&mix](int channel, double from, double to) {
    const auto& samples = mix.channels[channel];
    return std::vector<float>(samples.begin() + long(from * audioMixerRate),
                              samples.begin() + long(to * audioMixerRate));
  };
  EXPECT_NEAR(testsupport::measuredFrequency(side(0, 1, 3), audioMixerRate), 440, 2);
  EXPECT_NEAR(testsupport::measuredFrequency(side(1, 1, 3), audioMixerRate), 1000, 2);
  EXPECT_NEAR(testsupport::rmsDb(side(1, 3.8, 3.95)), audioMixerToneDb, 0.5);
  // The short clip ends at 4 s. The limits are wider than in the live tests, leaving room for what
  // compression into the m4a adds.
  EXPECT_LT(testsupport::peakDb(side(1, 4.05, 9)), -60) << "the clips start at the file's start, whatever played live";
  EXPECT_NEAR(testsupport::rmsDb(side(0, 9.8, 9.95)), audioMixerToneDb, 0.5);
}

TEST_F(SBAudioMixerRecordingTest, AFileThatCannotBeWrittenEndsWithTheMixersErrorAndLivePlaybackBack) {
  auto mixer = SBAudioMixer::create({clip("tone", testsupport::sine(440, 0.5, 1, audioMixerRate, 1))});
  // The folder doesn't exist, so the file can't be created. The failure must still end in a report
  // with progress 1, or record() would wait in vain.
  const auto reports = record(*mixer, home.path() + "/missing/mix.m4a");
  ASSERT_FALSE(reports.empty());
  ASSERT_TRUE(reports.back().error);
  EXPECT_EQ(reports.back().error->domain, SBAudioMixer::errorDomain);
  EXPECT_NE(reports.back().error->code, 0);
  EXPECT_TRUE(mixer->audioController()->isRunning());

  const QString kept = home.path() + "/kept.m4a";
  testsupport::writeBytes(kept, "old");
  // With nobody to report to, the call must return before it clears the destination or stops live
  // playback.
  mixer->recordAudioToURL(QUrl::fromLocalFile(kept), 128000, nullptr);
  EXPECT_TRUE(QFile::exists(kept)) << "without a completion nothing happens";
  EXPECT_TRUE(mixer->audioController()->isRunning());
}

}  // namespace
