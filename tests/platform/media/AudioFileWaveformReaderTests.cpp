/*
 * Writes small audio files with known samples, asks a waveform reader for a number of points and
 * checks the peaks that come back. The result arrives through a callback while the event loop
 * runs, so the fixture's helper keeps the reader alive and spins the loop until it has been
 * called. Unreadable input is expected to call back with an empty waveform, whereas a reader
 * released early must not call back.
 */
#include "platform/media/AudioFileWaveformReader.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <optional>

using namespace platform::media;

namespace {

class AudioFileWaveformReaderTest : public testsupport::TemporaryHomeTest {
 protected:
  QString file(const QString& name) const { return home.path() + QLatin1Char('/') + name; }

  // The optional tells a callback that brought an empty waveform from no callback at all. `reader`
  // stays in scope while the loop runs, since a released reader does not deliver.
  std::optional<AudioWaveform> waveformOf(const QString& path, int pointCount) {
    std::optional<AudioWaveform> result;
    auto reader = AudioFileWaveformReader::make(QUrl::fromLocalFile(path));
    reader->waveformData([&](const AudioWaveform& waveform) { result = waveform; }, pointCount);
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return result.has_value(); }));
    return result;
  }
};

// Left: one second of silence, then one second of a half-scale tone. Right: a quiet tone
// throughout. The peaks must follow each channel and each half.
TEST_F(AudioFileWaveformReaderTest, PeaksFollowEachChannelAndEachSliceOfTheFile) {
  const double rate = 44100;
  testsupport::Signal signal = testsupport::sine(441, 0.2, 2.0, rate, 2);
  const testsupport::Signal loud = testsupport::sine(441, 0.5, 2.0, rate, 1);
  // Two seconds are 88200 frames, so 100 points give slices of 882 frames, and the tone that
  // starts at frame 44100 opens slice 50.
  for (int frame = 0; frame < signal.frames(); ++frame)
    signal.channels[0][frame] = frame < int(rate) ? 0.0f : loud.channels[0][frame];
  const QString path = file(QStringLiteral("song.wav"));
  testsupport::writeAudioFile(path, signal, rate);

  const std::optional<AudioWaveform> waveform = waveformOf(path, 100);
  ASSERT_TRUE(waveform);
  ASSERT_EQ(waveform->channels.size(), 2u);
  ASSERT_EQ(waveform->pointCount(), 100);
  for (int point = 0; point < 100; ++point) {
    SCOPED_TRACE(point);
    // A slice is 20 ms, two periods of the tone, so each holds its crest. The slice
    // before the onset may catch its first samples.
    if (point != 49) {
      // The test is on peak height, not RMS: a half-scale sine gives 0.5.
      EXPECT_NEAR(waveform->channels[0][point], point < 50 ? 0.0 : 0.5, 0.01);
    }
    EXPECT_NEAR(waveform->channels[1][point], 0.2, 0.01);
  }
}

TEST_F(AudioFileWaveformReaderTest, AFileShorterThanThePointCountStillFillsEveryPoint) {
  // Ten frames spread over twenty points: there are fewer samples than slices, so neighbouring
  // points have to share samples. The rising ramp makes the ends recognisable, with sample 0 at
  // 0.0 and sample 9 at 0.9.
  testsupport::Signal signal(1, 10);
  for (int frame = 0; frame < 10; ++frame) signal.channels[0][frame] = 0.1f * float(frame);
  const QString path = file(QStringLiteral("tiny.wav"));
  testsupport::writeAudioFile(path, signal, 8000);

  const std::optional<AudioWaveform> waveform = waveformOf(path, 20);
  ASSERT_TRUE(waveform);
  ASSERT_EQ(waveform->pointCount(), 20);
  EXPECT_NEAR(waveform->channels[0].front(), 0.0, 1e-6);
  EXPECT_NEAR(waveform->channels[0].back(), 0.9, 1e-6);
}

TEST_F(AudioFileWaveformReaderTest, MissingOrUndecodableFilesGiveNoChannels) {
  const QString damaged = file(QStringLiteral("damaged.m4a"));
  testsupport::writeBytes(damaged, QByteArray("not audio at all"));
  // One path exists but holds no audio, the other does not exist; both must end in the same way.
  for (const QString& path : {damaged, file(QStringLiteral("missing.wav"))}) {
    SCOPED_TRACE(path.toStdString());
    const std::optional<AudioWaveform> waveform = waveformOf(path, 64);
    // The callback must come even on failure, or a caller waiting for it would wait forever; the
    // empty channel list is what marks the failure.
    ASSERT_TRUE(waveform);
    EXPECT_TRUE(waveform->channels.empty());
  }
}

TEST_F(AudioFileWaveformReaderTest, AReleasedReaderNeverCalls) {
  const QString path = file(QStringLiteral("song.wav"));
  testsupport::writeAudioFile(path, testsupport::sine(440, 0.5, 1.0, 44100, 1), 44100);
  bool called = false;
  // The reader is a temporary that is released at the end of this statement, before the event loop
  // has run to deliver anything.
  AudioFileWaveformReader::make(QUrl::fromLocalFile(path))->waveformData([&](const AudioWaveform&) { called = true; });
  // There is no event to wait for when nothing should happen, so the loop runs for a fixed half
  // second.
  testsupport::runLoopFor(0.5);
  EXPECT_FALSE(called);
}

}  // namespace
