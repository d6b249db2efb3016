/*
 * Plays the multi-file mixer and the short sound effect into a null audio device and measures what
 * came out. The fixture writes test tones into a temporary home, the mixer loads them by url, and
 * the tests move playback on with device->advance. played() then cuts a time window from the
 * device's record, whose frequency and level are compared with figures worked out from the tones.
 * The interruption test looks at the mixer's state and its notifications instead.
 */
#include "platform/foundation/NotificationCenter.h"
#include "studio/audio/MixerHostAudio.h"
#include "studio/audio/SoundEffect.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/NullAudioSession.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double rate = 44100;
// Level of the test tones: a sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2) = 0.354, about
// -9.03 dB.
const double toneDb = 20 * std::log10(0.5 / std::sqrt(2));

class MixerHostAudioTest : public testsupport::NullAudioSessionTest {
 protected:
  QVariantMap file(const QString& name, const testsupport::Signal& signal) {
    const QString path = home.path() + "/" + name;
    testsupport::writeAudioFile(path, signal, rate);
    return {{"url", QUrl::fromLocalFile(path)}};
  }

  // What the output played between two times, per channel.
  std::vector<std::vector<float>> played(double from, double to) const {
    auto output = device->playedOutput();
    // Seconds become frame offsets, so 0.05 s starts at frame 2205. Nothing is clamped here: the
    // device must have been advanced to at least `to` first.
    for (auto& channel : output)
      channel = std::vector<float>(channel.begin() + long(from * rate), channel.begin() + long(to * rate));
    return output;
  }
};

}  // namespace

TEST_F(MixerHostAudioTest, MixesEveryFileOnItsOwnBusWithItsLevels) {
  MixerHostAudio mixer;
  mixer.loadAudioFilesIntoMemory({file("short.wav", testsupport::sine(440, 0.5, 0.2, rate, 1)),
                                  file("long.wav", testsupport::sine(1000, 0.5, 1.0, rate, 2))});
  ASSERT_EQ(mixer.busCount(), 2);
  // Input 1, the long file, goes hard left, which leaves the right side to the short one; the
  // output gain of 0.5 takes 6.02 dB off both.
  mixer.setMixerInputPan(1, -1);
  mixer.setMixerOutputGain(0.5);
  mixer.startAUGraph();
  ASSERT_TRUE(mixer.isPlaying());
  device->advance(0.6);
  mixer.stopAUGraph();
  EXPECT_FALSE(mixer.isPlaying());

  // Both at first; once the short file has ended its bus is silent and the other goes on.
  const auto early = played(0.05, 0.15);
  const auto late = played(0.3, 0.5);
  EXPECT_GT(testsupport::rmsDb(early[1]), -80);
  EXPECT_NEAR(testsupport::measuredFrequency(early[1], rate), 440, 2) << "the right side has the short file alone";
  EXPECT_NEAR(testsupport::rmsDb(early[1]), toneDb - 6.02, 0.1);
  EXPECT_NEAR(testsupport::measuredFrequency(late[0], rate), 1000, 2);
  EXPECT_NEAR(testsupport::rmsDb(late[0]), toneDb - 6.02, 0.1);
  EXPECT_LT(testsupport::rmsDb(late[1]), -100);
}

TEST_F(MixerHostAudioTest, ADisabledBusIsSilentAndAnUnreadableFileEndsTheLoading) {
  MixerHostAudio mixer;
  mixer.loadAudioFilesIntoMemory({file("a.wav", testsupport::sine(440, 0.5, 1, rate, 1)),
                                  QVariantMap{{"url", QUrl::fromLocalFile(home.path() + "/missing.wav")}},
                                  file("b.wav", testsupport::sine(1000, 0.5, 1, rate, 1))});
  // Loading stops at the missing file, so b.wav behind it gets no bus although it can be read.
  ASSERT_EQ(mixer.busCount(), 1);
  mixer.enableMixerInput(0, 0);
  mixer.startAUGraph();
  device->advance(0.2);
  EXPECT_LT(testsupport::rmsDb(played(0, 0.2)[0]), -100);
  mixer.enableMixerInput(0, 1);
  device->advance(0.2);
  EXPECT_NEAR(testsupport::rmsDb(played(0.25, 0.4)[0]), toneDb, 0.1);
}

TEST_F(MixerHostAudioTest, AnInterruptionDuringPlaybackIsReportedBothWays) {
  MixerHostAudio mixer;
  int changes = 0;
  auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      MixerHostAudio::playbackStateDidChangeNotification, &mixer, nullptr, [&](const auto&) { ++changes; });
  mixer.beginInterruption();
  EXPECT_EQ(changes, 0) << "not playing";
  mixer.startAUGraph();
  mixer.beginInterruption();
  EXPECT_TRUE(mixer.interruptedDuringPlayback());
  mixer.endInterruptionWithFlags(0);
  EXPECT_TRUE(mixer.interruptedDuringPlayback());
  mixer.endInterruptionWithFlags(1);
  EXPECT_FALSE(mixer.interruptedDuringPlayback());
  // The count runs over the start, the interruption and both endings, and just two posts may come
  // of them.
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(session().isActive());
}

TEST_F(MixerHostAudioTest, ASoundEffectPlaysItsResourceWhole) {
  EXPECT_EQ(SoundEffect("no-such-sound.caf").soundID(), 0u);
  SoundEffect click("tick.caf");
  ASSERT_NE(click.soundID(), 0u);
  click.play();
  device->advance(0.2);
  const auto output = device->playedOutput();
  const double clickLength = 0.035;
  EXPECT_GT(testsupport::peakDb(output[0], 0, int(clickLength * 48000)), -4);
  // 0.035 s at 48 kHz is 1680 frames, so the output must be exactly silent from frame 1681 on.
  EXPECT_EQ(testsupport::energy(output[0], int(clickLength * 48000) + 1), 0);
  EXPECT_EQ(output[1], output[0]);
}
