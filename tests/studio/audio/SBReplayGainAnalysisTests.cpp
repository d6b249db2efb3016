/*
 * Checks the loudness measurement against references of different kinds: FFmpeg's filter on the
 * same file, signals whose results must be equal or a known distance apart, and a measurement made
 * alone compared with one made beside others. Signals are synthesized, written to audio files in a
 * temporary home and measured from there, except in the window test, which feeds samples straight
 * to the analysis.
 */
#include "studio/audio/SBInputGainMeter.h"
#include "studio/audio/SBReplayGainAnalysis.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using testsupport::Signal;

namespace {

class LoudnessTest : public testsupport::TemporaryHomeTest {
 protected:
  QString write(const QString& name, const Signal& signal, double rate = 48000) {
    const QString path = home.path() + "/" + name;
    testsupport::writeAudioFile(path, signal, rate);
    return path;
  }

  static SBReplayGainAnalysis::FileLoudness measure(const QString& path) {
    // A failed measurement is recorded without ending the test, and the caller gets the
    // default-constructed result.
    SBReplayGainAnalysis::FileLoudness loudness;
    platform::foundation::Error error;
    EXPECT_TRUE(SBReplayGainAnalysis::measureFile(path, &loudness, &error)) << error.description().toStdString();
    return loudness;
  }
};

Signal twoTones(double seconds, double rate) {
  // The channels differ in pitch and in level, so leaving one out or counting one twice changes
  // the result.
  Signal signal(2, int(seconds * rate));
  for (int i = 0; i < signal.frames(); ++i) {
    signal.channels[0][i] = float(0.3 * std::sin(2 * std::numbers::pi * 100 * i / rate));
    signal.channels[1][i] = float(0.1 * std::sin(2 * std::numbers::pi * 5000 * i / rate));
  }
  return signal;
}

// FFmpeg's own replay-gain filter on the same file.
std::optional<double> ffmpegTrackGain(const QString& path) {
  QProcess ffmpeg;
  // The null output makes ffmpeg decode the whole file without writing one. The filter logs its
  // result to standard error, which is why that stream is parsed.
  ffmpeg.start("ffmpeg", {"-hide_banner", "-nostats", "-i", path, "-af", "replaygain", "-f", "null", "-"});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return std::nullopt;
  const auto match =
      QRegularExpression("track_gain = ([-+0-9.]+) dB").match(QString::fromUtf8(ffmpeg.readAllStandardError()));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toDouble();
}

}  // namespace

TEST_F(LoudnessTest, AgreesWithFfmpegsReplayGainFilter) {
  if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
    GTEST_SKIP() << "ffmpeg is not installed (scripts/bootstrap installs it)";
  struct Case {
    const char* name;
    Signal signal;
    double rate;
  };
  for (const Case& c :
       {Case{"sine.wav", testsupport::sine(1000, 0.25, 6), 48000}, Case{"noise.wav", testsupport::noise(0.3, 6), 48000},
        Case{"tones.wav", twoTones(6, 44100), 44100}}) {
    SCOPED_TRACE(c.name);
    const QString path = write(c.name, c.signal, c.rate);
    const std::optional<double> expected = ffmpegTrackGain(path);
    // With the program known to be installed, a missing gain is a failure and no longer a reason
    // to skip.
    ASSERT_TRUE(expected);
    EXPECT_NEAR(measure(path).gain, *expected, 0.2);
  }
}

TEST_F(LoudnessTest, AudioWithoutAWholeWindowHasNoGain) {
  struct Case {
    const char* name;
    int frames;
  };
  // A window is 50 ms, or 2400 frames at 48000 Hz, so 2399 falls one short. The peak needs no
  // whole window and is still reported.
  for (const Case& c : {Case{"empty.wav", 0}, Case{"short.wav", 2399}}) {
    SCOPED_TRACE(c.name);
    Signal signal = testsupport::sine(440, 0.5, c.frames / 48000.0);
    const auto loudness = measure(write(c.name, signal));
    EXPECT_EQ(loudness.gain, SBReplayGainAnalysis::noWindowGain);
    EXPECT_NEAR(loudness.peak, c.frames ? 0.5 : 0, 1e-3);
  }
}

TEST_F(LoudnessTest, MeasuresTheFirstTwoChannelsAndMonoAsDualMono) {
  const Signal stereo = twoTones(3, 48000);
  Signal mono(1, stereo.frames());
  mono.channels[0] = stereo.channels[0];
  Signal dualMono(2, stereo.frames());
  dualMono.channels = {stereo.channels[0], stereo.channels[0]};
  Signal four(4, stereo.frames());
  // Channels three and four carry noise at 0.9, far above the tones at 0.3 and 0.1, so counting
  // either would show in both gain and peak.
  four.channels = {stereo.channels[0], stereo.channels[1], testsupport::noise(0.9, 3, 48000, 1).channels[0],
                   testsupport::noise(0.9, 3, 48000, 1).channels[0]};

  const auto monoLoudness = measure(write("mono.wav", mono));
  const auto dualLoudness = measure(write("dual.wav", dualMono));
  EXPECT_EQ(monoLoudness.gain, dualLoudness.gain);
  EXPECT_EQ(monoLoudness.peak, dualLoudness.peak);
  const auto stereoLoudness = measure(write("stereo.wav", stereo));
  const auto fourLoudness = measure(write("four.wav", four));
  EXPECT_EQ(fourLoudness.gain, stereoLoudness.gain);
  EXPECT_EQ(fourLoudness.peak, stereoLoudness.peak);
}

TEST_F(LoudnessTest, TheSecondLoudestOfTwentyWindowsDecides) {
  // The gain follows the level reached by the loudest 5 % of windows, which is one in twenty. A
  // single loud window is therefore passed over, and the second one decides. Ten times the
  // amplitude is 20 dB, so the gain then drops by 20.
  const auto gainWithLoudWindows = [](int loudWindows) {
    SBReplayGainAnalysis analysis;
    EXPECT_TRUE(analysis.initWithSampleRate(48000));
    const int window = analysis.windowLength();
    std::vector<double> samples(20 * window);
    for (size_t i = 0; i < samples.size(); ++i) {
      const double amplitude = i >= (20 - loudWindows) * size_t(window) ? 30000 : 3000;
      samples[i] = amplitude * std::sin(2 * std::numbers::pi * 1000 * i / 48000.0);
    }
    EXPECT_TRUE(analysis.analyzeSamples(samples.data(), nullptr, long(samples.size()), 1));
    return analysis.titleGain();
  };
  const float quiet = gainWithLoudWindows(0);
  EXPECT_NEAR(gainWithLoudWindows(1), quiet, 0.05);
  EXPECT_NEAR(gainWithLoudWindows(2), quiet - 20, 0.1);
}

TEST_F(LoudnessTest, MeasurementsRunSideBySideAndReportFailures) {
  const QString sine = write("sine.wav", testsupport::sine(1000, 0.25, 4));
  const QString noise = write("noise.wav", testsupport::noise(0.3, 4));
  // The analysis refuses a rate of 37800 Hz, so this file can be read and its measurement still
  // fails.
  const QString oddRate = write("odd.wav", testsupport::sine(1000, 0.25, 1, 37800), 37800);
  const float sineGain = measure(sine).gain;
  const float noiseGain = measure(noise).gain;

  struct Result {
    bool done = false;
    std::optional<platform::foundation::Error> error;
    float gain = 0, peak = 0;
  };
  std::map<QString, Result> results;
  for (const QString& path : {sine, noise, oddRate, home.path() + "/missing.wav"}) {
    SBInputGainMeter::audioPowerLevelForFile(QUrl::fromLocalFile(path),
                                             [&results, path](const auto& error, float gain, float peak) {
                                               results[path] = {true, error, gain, peak};
                                             });
  }
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return results.size() == 4; }));
  EXPECT_FALSE(results[sine].error);
  // The comparison is exact: measurements in progress together must not share any filter state.
  EXPECT_EQ(results[sine].gain, sineGain);
  EXPECT_NEAR(results[sine].peak, 0.25, 1e-3);
  EXPECT_EQ(results[noise].gain, noiseGain);
  for (const QString& failing : {oddRate, home.path() + "/missing.wav"}) {
    EXPECT_TRUE(results[failing].error) << failing.toStdString();
    // Zero could also be a real gain, so the error is what marks a failure.
    EXPECT_EQ(results[failing].gain, 0);
    EXPECT_EQ(results[failing].peak, 0);
  }
}
