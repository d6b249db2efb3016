/*
 * Records known tones from a test audio device with SBAudioStreamRecorder and judges the takes by
 * reading the written file back. A test first sets what the device hears, then starts the recorder
 * with a window of clock times, moves the device clock through it with advance, and finally
 * finishes or cancels. Finishing and cancelling report through completion handlers, so the tests
 * wait on a log or flag before they look at the file. The fixture supplies the device, a temporary
 * home folder and the event lists.
 */
#include "platform/audio/AudioRecorder.h"
#include "platform/media/AssetWriter.h"
#include "studio/audio/SBAudioStreamRecorder.h"
#include "studio/audio/SBAudioWriter.h"
#include "studio/recording/SBInputChannelLayout.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using platform::media::MediaTime;

namespace {

constexpr double deviceRate = 44100;

// The phase comes from the absolute frame number, so a tone continues without a jump from one
// device block to the next.
float tone(double frequency, long long frame, double rate) {
  return 0.5f * float(std::sin(2 * std::numbers::pi * frequency * double(frame) / rate));
}

class SBAudioStreamRecorderTest : public testsupport::NullAudioSessionTest {
 protected:
  QString path() const { return home.path() + "/take.m4a"; }

  // An empty result means the take finished without an error. If the handler does not come in
  // time, the expectation fails here and an empty result is returned, because last() needs an
  // entry in the log.
  std::optional<platform::foundation::Error> finish(SBAudioStreamRecorder& recorder) {
    const testsupport::CompletionLog<std::optional<platform::foundation::Error>> done;
    recorder.finishWritingWithCompletionHandler([done](const auto& result) { done.add(result); });
    EXPECT_TRUE(done.waitForSize(1));
    return done.size() > 0 ? done.last() : std::optional<platform::foundation::Error>();
  }

  // One side of a file, between two times in seconds.
  static std::vector<float> side(const testsupport::Signal& take, int channel, double from, double to) {
    // Times become indexes through deviceRate, so the file must have that rate, and both times
    // must lie inside it, as no bounds are checked.
    const auto& samples = take.channels[channel];
    return std::vector<float>(samples.begin() + long(from * deviceRate), samples.begin() + long(to * deviceRate));
  }
};

// The window from 0.5 s to 2.0 s gives a file of 1.5 s, or 66150 frames. The tone that starts at
// 1.0 s on the clock is therefore heard 0.5 s into the file, and the two measured stretches stay
// clear of that edge.
TEST_F(SBAudioStreamRecorderTest, RecordsTheWindowOfTheInputOnTheDeviceClock) {
  // Silence for the first second of the device clock, then a tone.
  device->feedSignal([](int, long long frame, double rate) { return frame < rate ? 0.0f : tone(440, frame, rate); });
  auto recorder = std::make_shared<SBAudioStreamRecorder>(QUrl::fromLocalFile(path()), false, false, std::nullopt);
  recorder->startWritingAtClockTime(MediaTime::withSeconds(0.5, 600), MediaTime::withSeconds(2.0, 600));
  EXPECT_TRUE(recorder->writing());
  // Going 0.5 s past the window's end lets the recorder stop by itself, before finish is called.
  device->advance(2.5);
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return !recorder->writing(); })) << "ends with its window";
  EXPECT_FALSE(finish(*recorder));
  EXPECT_EQ(recorder->recordedAudioStartTime(), MediaTime::zero());
  EXPECT_EQ(recorder->outputURL(), QUrl::fromLocalFile(path()));

  const testsupport::Signal take = testsupport::readAudioFile(path()).signal;
  EXPECT_EQ(take.channelCount(), 1) << "a one-channel take stays as recorded";
  EXPECT_NEAR(take.frames(), 1.5 * deviceRate, 2);
  EXPECT_LT(testsupport::peakDb(side(take, 0, 0.02, 0.48)), -50) << "before the tone";
  EXPECT_NEAR(testsupport::measuredFrequency(side(take, 0, 0.6, 1.4), deviceRate), 440, 2);
}

TEST_F(SBAudioStreamRecorderTest, AMultiChannelTakeBecomesStereoByTheLayout) {
  device->feedSignal([](int channel, long long frame, double rate) {
    return channel == 0 ? tone(440, frame, rate) : channel == 1 ? tone(1000, frame, rate) : 0.0f;
  });
  platform::media::AudioWriterSettings fourChannels;
  fourChannels.fileType = platform::media::AudioFileType::CAF;
  fourChannels.codec = platform::media::AudioCodec::LinearPCM;
  fourChannels.sampleRate = deviceRate;
  fourChannels.channelCount = 4;
  auto recorder = std::make_shared<SBAudioStreamRecorder>(QUrl::fromLocalFile(path()), true, false, fourChannels);
  // The layout decides which recorded channel goes to which side, so it is set before the
  // recording starts.
  recorder->setActiveChannelLayout(
      std::make_shared<SBInputChannelLayout>(SBInputChannelLayout::layoutWithChannelCount(4, "Interface")));
  ASSERT_TRUE(recorder->audioRecorder());
  EXPECT_EQ(events(SBAudioStreamRecorder::settingsEvent).size(), 1u);
  recorder->startWritingAtClockTime(MediaTime::zero(), MediaTime::withSeconds(1.0, 600));
  device->advance(1.2);
  EXPECT_FALSE(finish(*recorder));

  const testsupport::Signal take = testsupport::readAudioFile(path()).signal;
  ASSERT_EQ(take.channelCount(), 2);
  // The converted file gets a wider margin than the one-channel take: 2048 frames, about 46 ms.
  EXPECT_NEAR(take.frames(), deviceRate, 2048);
  EXPECT_NEAR(testsupport::measuredFrequency(side(take, 0, 0.2, 0.8), deviceRate), 440, 2) << "channel 0 on the left";
  EXPECT_NEAR(testsupport::measuredFrequency(side(take, 1, 0.2, 0.8), deviceRate), 1000, 2) << "channel 1 on the right";
  EXPECT_EQ(QDir(home.path()).entryList({"*.m4a"}, QDir::Files), QStringList{"take.m4a"}) << "no file left behind";
  EXPECT_EQ(SBAudioStreamRecorder::stereoConversionSettings(64000).bitRate, 128000);
}

TEST_F(SBAudioStreamRecorderTest, CancellingDeletesTheTakeAndBuffersAreIgnored) {
  device->feedSignal([](int, long long frame, double rate) { return tone(440, frame, rate); });
  auto recorder = std::make_shared<SBAudioStreamRecorder>(QUrl::fromLocalFile(path()), false, true, std::nullopt);
  recorder->startWritingAtClockTime(MediaTime::zero(), MediaTime::withSeconds(2.0, 600));
  recorder->appendAudioSampleBuffer(std::make_shared<platform::media::AudioSampleBuffer>(
      platform::media::PcmFormat{deviceRate, 1, platform::media::SampleFormat::Int16}, 1024, MediaTime::zero()));
  // A quarter of the two-second window has passed, so the cancel meets a take still being
  // recorded.
  device->advance(0.5);
  const testsupport::CompletionFlag cancelled;
  recorder->cancelWritingWithCompletionHandler([cancelled] { cancelled.set(); });
  ASSERT_TRUE(cancelled.wait());
  EXPECT_FALSE(recorder->writing());
  EXPECT_FALSE(QFile::exists(path()));

  auto without = std::make_shared<SBAudioStreamRecorder>(QUrl(), false, false, std::nullopt);
  // The completion still comes, and without an error; the failure shows up as an event instead.
  EXPECT_FALSE(finish(*without));
  EXPECT_EQ(events(SBAudioWriter::failureEvent).size(), 1u) << "no recorder to finish";
}

}  // namespace
