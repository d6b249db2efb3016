/*
 * Checks the metronome through both of its outputs: the loop file written to the documents folder
 * and the bar played on a null audio device. Clicks are located in the signal, and their count,
 * spacing and level are compared with numbers worked out from tempo, beats per bar and sample
 * rate. The rate comes from shared settings, so tests that depend on it set it before building a
 * mixer.
 */
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/Timer.h"
#include "studio/audio/SBMetronomeMixer.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/NullAudioSession.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SBMetronomeMixerTest : public testsupport::NullAudioSessionTest {
 protected:
  static QUrl generate(SBMetronomeMixer& mixer) {
    // The handler holds a copy of the log, so the copies have to share their entries for this wait
    // to see the result. On a timeout a failure is recorded and an empty URL returned.
    const testsupport::CompletionLog<QUrl> done;
    mixer.generateMetronomeLoopWithCompletionHandler([done](const QUrl& result) { done.add(result); });
    EXPECT_TRUE(done.waitForSize(1));
    return done.size() > 0 ? done.last() : QUrl();
  }

  static QString loopPath() {
    return QDir(platform::foundation::StandardPaths::documents()).filePath(SBMetronomeMixer::loopFileName);
  }
};

// Where each click begins: the first frame after a stretch of silence that rises above the threshold.
std::vector<long> clickOnsets(const std::vector<float>& samples) {
  // quietSince is the frame after the last loud one. Asking for 1000 quiet frames keeps the zero
  // crossings inside a click from splitting it; a click at frame 0 has no silence before it and is
  // let in by the second condition. The bar's constant offset has to stay below the threshold, or
  // gaps would count as sound.
  std::vector<long> onsets;
  long quietSince = 0;
  for (long i = 0; i < static_cast<long>(samples.size()); ++i) {
    if (std::fabs(samples[i]) > 1e-3f) {
      if (i - quietSince >= 1000 || (onsets.empty() && i == quietSince)) onsets.push_back(i);
      quietSince = i + 1;
    }
  }
  return onsets;
}

}  // namespace

TEST_F(SBMetronomeMixerTest, TheLoopFileHoldsTheFewestWholeBarsOfAtLeastAMinute) {
  struct Case {
    unsigned bpm;
    int beatsPerBar;
    bool fortyEightKilohertz;
    double rate;
    long beatFrames;
    long bars;
  };
  // Beats are whole frames, rounded down: 48000 * 60 / 70 = 41142.86 gives 41142. Four of them
  // last 3.43 s, so 17 bars would end at 58.3 s and 18 are needed.
  for (const Case& c : {Case{120, 4, true, 48000, 24000, 30}, Case{70, 3, false, 44100, 37800, 24},
                        Case{70, 4, true, 48000, 41142, 18}, Case{150, 1, true, 48000, 19200, 150}}) {
    SCOPED_TRACE(testing::Message() << c.bpm << " bpm, " << c.beatsPerBar << " beats");
    SBVocalyneSettings::sharedSettings().setInputRecordFortyEightkHz(c.fortyEightKilohertz);
    SBMetronomeMixer mixer;
    mixer.setBpm(c.bpm);
    mixer.setTimeSignature(c.beatsPerBar);
    const QUrl url = generate(mixer);
    ASSERT_EQ(url.toLocalFile(), loopPath());

    const testsupport::AudioFile file = testsupport::readAudioFile(url.toLocalFile());
    EXPECT_EQ(file.sampleRate, c.rate);
    ASSERT_EQ(file.signal.frames(), c.bars * c.beatsPerBar * c.beatFrames);
    const auto onsets = clickOnsets(file.signal.channels[0]);
    ASSERT_EQ(onsets.size(), static_cast<size_t>(c.bars * c.beatsPerBar));
    const auto level = [&](long onset) { return testsupport::peakDb(file.signal.channels[0], onset, onset + 1000); };
    // The first click is accented and sets the reference; a plain one peaks 20 * log10(1.6), about
    // 4.1 dB, lower.
    const double accented = level(0);
    const double plain = accented - 20 * std::log10(0.8 / 0.5);  // the clicks' levels as generated
    for (size_t beat = 0; beat < onsets.size(); ++beat) {
      ASSERT_EQ(onsets[beat], static_cast<long>(beat) * c.beatFrames) << "beat " << beat;
      // The first beat of every bar is the accented click.
      EXPECT_NEAR(level(onsets[beat]), beat % c.beatsPerBar == 0 ? accented : plain, 0.2) << "beat " << beat;
    }
  }
}

TEST_F(SBMetronomeMixerTest, ATempoOfZeroMakesNoFileAndReportsIt) {
  SBMetronomeMixer mixer;
  generate(mixer);
  ASSERT_TRUE(QFile::exists(loopPath()));
  mixer.setBpm(0);

  EXPECT_EQ(mixer.duration(), 0);
  EXPECT_TRUE(generate(mixer).isEmpty());
  const auto errors = events(SBMetronomeMixer::errorEvent);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].value("operation"), "Failed bpm");
  mixer.play();
  EXPECT_EQ(device->openStreamCount(), 0);
}

TEST_F(SBMetronomeMixerTest, AClickLongerThanItsBeatIsCut) {
  SBMetronomeMixer::Click tick{48000, {std::vector<float>(3000, 0.5f)}};
  SBMetronomeMixer::Click tock{48000, {std::vector<float>(3000, 0.25f)}};
  // Each 3000-frame click has 2000 frames of room. Were the tails mixed in instead of cut, frame
  // 2000 would hold 0.75 plus the offset.
  const SBMetronomeMixer::Click bar = SBMetronomeMixer::barBuffer(tick, tock, 2000, 3);
  ASSERT_EQ(bar.frames(), 6000);
  const float offset = SBMetronomeMixer::offset;
  EXPECT_EQ(bar.channels[0][1999], 0.5f + offset);
  EXPECT_EQ(bar.channels[0][2000], 0.25f + offset);
  EXPECT_EQ(bar.channels[0][5999], 0.25f + offset);
}

TEST_F(SBMetronomeMixerTest, PlaysTheBarLoopedAQuarterSecondAfterPlay) {
  SBVocalyneSettings::sharedSettings().setInputRecordFortyEightkHz(true);
  // The delay before playback runs on this virtual clock, so the clock has to exist before play()
  // sets its timer.
  platform::foundation::VirtualTimerClock clock;
  SBMetronomeMixer mixer;
  mixer.setBpm(120);
  mixer.setTimeSignature(2);
  mixer.play();
  device->advance(0.1);
  clock.advanceBy(SBMetronomeMixer::playDelay - 0.01);
  EXPECT_FALSE(mixer.playing());
  clock.advanceBy(0.01);
  ASSERT_TRUE(mixer.playing());
  device->clearPlayedOutput();
  device->advance(3.0);
  mixer.stop();
  EXPECT_FALSE(mixer.playing());
  EXPECT_EQ(device->openStreamCount(), 0);

  const auto played = device->playedOutput();
  ASSERT_EQ(played.size(), 2u);
  // Three seconds at 120 bpm hold six beats of 24000 frames. A bar of two beats lasts one second,
  // so even spacing over all six also shows that the loop's seams neither add nor lose frames.
  std::vector<float> heard(played[0].end() - long(3.0 * 48000), played[0].end());
  const auto onsets = clickOnsets(heard);
  ASSERT_EQ(onsets.size(), 6u);
  for (size_t i = 1; i < onsets.size(); ++i) EXPECT_EQ(onsets[i] - onsets[i - 1], 24000);
  // Between the clicks the bar carries the constant offset, not zero.
  EXPECT_EQ(heard[onsets[0] + 12000], SBMetronomeMixer::offset);
  EXPECT_EQ(played[1], played[0]);
}
