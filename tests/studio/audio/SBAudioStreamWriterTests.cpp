/*
 * Feeds synthetic microphone buffers with chosen clock times to the stream writers and checks the
 * encoded file, the reported start time and the posted events. The path is the same in most tests:
 * make a writer, give it a layout if stereo is wanted, start it with a window, append buffers in
 * time order, then finish or cancel and read the file. Times are counted in frames of a 48 kHz
 * capture clock, so expected lengths and positions follow from the window and the buffer size.
 * Completion handlers may come later, so results are collected in logs and flags that the tests
 * wait on.
 */
#include "platform/foundation/PropertyList.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioSampleBuffer.h"
#include "studio/audio/SBAudioStreamWriter.h"
#include "studio/audio/SBAudioStreamWriter2.h"
#include "studio/common/SBHostServices.h"
#include "studio/recording/SBInputChannelLayout.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using platform::media::AudioSampleBuffer;
using platform::media::MediaTime;

namespace {

constexpr double audioStreamWriterRate = 48000;
// At 48 kHz this is about 21.3 ms, the step in which most tests deliver sound.
constexpr int ioFrames = 1024;

// With the sample rate as timescale a frame number is an exact time, so consecutive buffers meet
// without rounding gaps.
MediaTime atFrame(long long frame) { return MediaTime(frame, static_cast<int32_t>(audioStreamWriterRate)); }
MediaTime atSeconds(double seconds) { return atFrame(std::llround(seconds * audioStreamWriterRate)); }

// The microphone's sample of a channel at an absolute frame of the capture clock.
using Source = std::function<double(int channel, long long frame)>;

// Takes one frequency per channel; asking for a channel beyond the list would read outside the
// vector. The list is captured by copy, so the returned function may outlive the argument.
Source tones(std::vector<double> frequencies, double amplitude = 0.5) {
  return [frequencies, amplitude](int channel, long long frame) {
    return amplitude * std::sin(2 * std::numbers::pi * frequencies[channel] * frame / audioStreamWriterRate);
  };
}

// Builds one interleaved 16-bit buffer stamped with the time of its first frame. The source is
// asked for absolute frames, so a tone runs on smoothly across buffers. Values are held to the
// range -1 to 1 before scaling by 32767, which keeps the conversion to int16_t from overflowing.
std::shared_ptr<AudioSampleBuffer> captured(int channels, long long firstFrame, int frames, const Source& source) {
  auto buffer = std::make_shared<AudioSampleBuffer>(
      platform::media::PcmFormat{audioStreamWriterRate, channels, platform::media::SampleFormat::Int16, true}, frames,
      atFrame(firstFrame));
  auto* samples = reinterpret_cast<int16_t*>(buffer->buffer(0));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * channels + c] =
          static_cast<int16_t>(std::lround(std::clamp(source(c, firstFrame + i), -1.0, 1.0) * 32767));
  return buffer;
}

class SBAudioStreamWriterTest : public testsupport::NullAudioSessionTest {
 protected:
  // The session's IO buffer matches the size of the fed buffers. This matters where the expected
  // start of a file is counted in IO buffers, as in the converting variant's test. It is set up
  // here, before a test makes its writer.
  void SetUp() override {
    session().setPreferredSampleRate(audioStreamWriterRate, nullptr);
    session().setPreferredIOBufferDuration(ioFrames / audioStreamWriterRate, nullptr);
    session().setActive(true, nullptr);
  }

  // The path is read at the moment of the call, so a test that wants another file must change it
  // first.
  std::shared_ptr<SBAudioStreamWriter> makeWriter(bool stereo, bool highQuality = false) {
    return std::make_shared<SBAudioStreamWriter>(QUrl::fromLocalFile(path), audioStreamWriterRate, stereo, highQuality);
  }

  // Hands over consecutive buffers covering [from, to) seconds.
  static void feed(SBAudioStreamWriter& writer, int channels, double from, double to, int frames,
                   const Source& source) {
    // The last buffer starts before the end time but may run past it. From 1.0 s to 2.0 s at 1024
    // frames, 47 buffers are sent, which make 48128 frames instead of 48000.
    for (long long frame = std::llround(from * audioStreamWriterRate); frame < std::llround(to * audioStreamWriterRate);
         frame += frames)
      writer.appendAudioSampleBuffer(captured(channels, frame, frames, source));
  }

  // Returns the error the completion handler received, or nothing on success. A handler that stays
  // away fails the expectation and also yields nothing, so the wait's failure is the one to look
  // at first.
  static std::optional<platform::foundation::Error> finish(SBAudioStreamWriter& writer) {
    const testsupport::CompletionLog<std::optional<platform::foundation::Error>> done;
    writer.finishWritingWithCompletionHandler([done](const auto& result) { done.add(result); });
    EXPECT_TRUE(done.waitForSize(1));
    return done.size() > 0 ? done.last() : std::optional<platform::foundation::Error>();
  }

  // A take whose window runs from 1 s to 3 s, asked to finish at 2.5 s when the
  // microphone has been delivered through 2 s only.
  static testsupport::CompletionLog<std::optional<platform::foundation::Error>> finishBeforeTheLastSecondCame(
      SBAudioStreamWriter& writer) {
    writer.startWritingAtClockTime(atSeconds(1.0), atSeconds(3.0));
    feed(writer, 1, 1.0, 2.0, ioFrames, tones({440}));
    // Copies of the log share their entries: the handler holds one copy and the caller gets
    // another, so a completion that arrives after this function has returned is still seen.
    const testsupport::CompletionLog<std::optional<platform::foundation::Error>> done;
    writer.finishWritingAtClockTime(atSeconds(2.5), [done](const auto& result) { done.add(result); });
    return done;
  }

  // The base class is constructed before this member, so its home folder is ready to use here.
  QString path = home.path() + "/take.m4a";
};

}  // namespace

TEST_F(SBAudioStreamWriterTest, KeepsTheWindowUpToOneSecondPastTheStopAndDropsRepeatedTimes) {
  auto writer = makeWriter(false);
  writer->startWritingAtClockTime(atSeconds(1.0), atSeconds(2.0));
  const int block = 4800;  // 0.1 s
  // Counting in whole frames makes the comparison with 1.5 s exact: from 24000 in steps of 4800,
  // the tenth step is 72000. The loop begins before the window and runs past the stop, to see both
  // ends cut.
  for (long long frame = std::llround(0.5 * audioStreamWriterRate); frame <= std::llround(3.2 * audioStreamWriterRate);
       frame += block) {
    writer->appendAudioSampleBuffer(captured(1, frame, block, tones({440})));
    // A buffer presented at the same time as the last one must leave no trace.
    if (frame == std::llround(1.5 * audioStreamWriterRate))
      writer->appendAudioSampleBuffer(captured(1, frame, block, tones({3000}, 0.9)));
  }
  ASSERT_FALSE(finish(*writer));

  const testsupport::AudioFile file = testsupport::readAudioFile(path);
  // Kept: the buffers at 1.0 s up to the one at 3.0 s (stop + 1 s), which ends at 3.1 s.
  EXPECT_NEAR(file.signal.frames(), 2.1 * audioStreamWriterRate, 1100);
  const auto& samples = file.signal.channels[0];
  // The repeated buffer at 1.5 s on the clock would land 0.5 s into the file, inside this stretch.
  // Had its louder 3000 Hz tone got in, the frequency or the level below would be off.
  EXPECT_NEAR(testsupport::measuredFrequency(samples, audioStreamWriterRate, 0.4 * audioStreamWriterRate,
                                             0.7 * audioStreamWriterRate),
              440, 2);
  // A sine with a peak of 0.5 has an RMS of 0.354, or about -9 dB.
  EXPECT_NEAR(testsupport::rmsDb(samples, 0.4 * audioStreamWriterRate, 0.7 * audioStreamWriterRate),
              20 * std::log10(0.5 / std::sqrt(2)), 0.5);
  // The first kept buffer begins exactly at the window's start, so the take starts at the file's
  // beginning and no warning is due.
  EXPECT_EQ(writer->recordedAudioStartTime(), MediaTime::zero());
  EXPECT_TRUE(events(SBAudioStreamWriter::warningEvent).empty());
}

TEST_F(SBAudioStreamWriterTest, AnEarlyFirstBufferSetsWhereTheTakeStartsInTheFile) {
  auto writer = makeWriter(false);
  const long long start = std::llround(1.0 * audioStreamWriterRate);
  writer->startWritingAtClockTime(atFrame(start), atSeconds(2.0));
  // Silence until the window's start, a tone from there on.
  const Source source = [&](int, long long frame) {
    return frame < start ? 0.0 : 0.5 * std::sin(2 * std::numbers::pi * 1000 * frame / audioStreamWriterRate);
  };
  // The first buffer begins 1024 frames before the window and ends exactly where it starts. It is
  // kept whole, so the file opens with 1024 silent frames.
  feed(*writer, 1, (start - ioFrames) / audioStreamWriterRate, 2.0, ioFrames, source);
  ASSERT_FALSE(finish(*writer));

  // The start time tells where in the file the window begins: 1024 / 48000, about 0.0213 s.
  // Whoever plays the take has to skip that much.
  EXPECT_NEAR(writer->recordedAudioStartTime().seconds(), ioFrames / audioStreamWriterRate, 1e-9);
  const std::vector<float> samples = testsupport::readAudioFile(path).signal.channels[0];
  const auto onset = std::find_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > 0.1f; });
  // The 1000 Hz tone passes 0.1 within two frames of its start, so the margin of 64 frames is
  // there for what encoding does to the edge.
  EXPECT_NEAR(onset - samples.begin(), ioFrames, 64);
}

TEST_F(SBAudioStreamWriterTest, ALateFirstBufferStartsTheTakeAtZeroWithAWarning) {
  auto writer = makeWriter(false);
  writer->startWritingAtClockTime(atSeconds(1.0), atSeconds(2.0));
  // The first buffer comes 50 ms after the window opened. The missing stretch is not made up: the
  // file starts with the first sound there is, and the warning carries both times in seconds.
  feed(*writer, 1, 1.05, 1.5, ioFrames, tones({440}));
  ASSERT_FALSE(finish(*writer));

  EXPECT_EQ(writer->recordedAudioStartTime(), MediaTime::zero());
  const auto warnings = events(SBAudioStreamWriter::warningEvent);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].value("reason"), "_referenceClockTime < _startCapturedTime");
  EXPECT_DOUBLE_EQ(warnings[0].value("_referenceClockTime").toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(warnings[0].value("_startCapturedTime").toDouble(), 1.05);
}

// A sound server may hand over what it captured seconds later, in blocks: a take that
// ends before its last block arrived keeps it all the same.
TEST_F(SBAudioStreamWriterTest, AFinishAtAClockTimeWaitsForTheAudioCapturedBeforeIt) {
  auto writer = makeWriter(false);
  const auto done = finishBeforeTheLastSecondCame(*writer);
  // Lets the run loop turn for a while, so that a completion sent too early would have arrived
  // before the check.
  testsupport::runLoopFor(0.3);
  EXPECT_EQ(done.size(), 0u) << "finished before the take's last second came";

  // The new buffers run past the finish time of 2.5 s, which tells the writer that the sound
  // before it is complete.
  feed(*writer, 1, 2.0, 2.6, ioFrames, tones({440}));
  ASSERT_TRUE(done.waitForSize(1));
  EXPECT_FALSE(done.last());
  const auto samples = testsupport::readAudioFile(path).signal.channels[0];
  EXPECT_GE(samples.size(), 1.5 * audioStreamWriterRate);
  // This stretch is 2.3 s to 2.5 s on the clock, so the tone found here can only come from the
  // buffers delivered after finish was asked for.
  EXPECT_NEAR(testsupport::measuredFrequency(samples, audioStreamWriterRate, 1.3 * audioStreamWriterRate,
                                             1.5 * audioStreamWriterRate),
              440, 2);
}

// A microphone that stops delivering does not hold the take back for ever.
TEST_F(SBAudioStreamWriterTest, AFinishAtAClockTimeGivesUpWaitingWhenTheAudioStops) {
  auto writer = makeWriter(false);
  const auto done = finishBeforeTheLastSecondCame(*writer);
  // The test waits longer than the writer's own limit, so it sees the writer give up and not its
  // own timeout.
  ASSERT_TRUE(done.waitForSize(1, SBAudioStreamWriter::finishWaitLimit + 5));
  EXPECT_FALSE(done.last());
  // Giving up is not an error: the take keeps the one second that was delivered.
  EXPECT_NEAR(testsupport::readAudioFile(path).signal.frames(), 1.0 * audioStreamWriterRate, ioFrames);
}

// In a layout's active channels, -1 sends a channel to the left, 1 to the right and 0 to both
// sides at full level. Channels that are not listed are not heard, and without a layout or an
// active channel the file still has two sides, both silent.
TEST_F(SBAudioStreamWriterTest, MixesMultiChannelInputToStereoByTheLayout) {
  const std::vector<double> frequencies{300, 700, 1100, 1900};
  const double toneDb = 20 * std::log10(0.5 / std::sqrt(2));
  struct Side {
    double frequency;  // 0: silence
    double levelDb;
  };
  struct Case {
    const char* name;
    int channels;
    std::optional<QVariantMap> activeChannels;  // none: no layout
    double amplitude;
    Side left, right;
    double tolerance = 0.5;
  };
  // Unclipped, the sum would measure about +1 dB, outside the tolerance, so this case also shows
  // that the mix is held at full scale.
  const double clippedDb = -1.2;  // a sine 1.6 times full scale, held at full scale
  for (const Case& c : {
           Case{"new two-channel layout", 2, QVariantMap{{"0", -1}, {"1", 1}}, 0.5, {300, toneDb}, {700, toneDb}},
           Case{"channel 2 of 4 on both sides", 4, QVariantMap{{"2", 0}}, 0.5, {1100, toneDb}, {1100, toneDb}},
           Case{"no layout", 2, std::nullopt, 0.5, {0, 0}, {0, 0}},
           Case{"no active channel", 2, QVariantMap{}, 0.5, {0, 0}, {0, 0}},
           Case{"two loud channels on the left",
                2,
                QVariantMap{{"0", -1}, {"1", -1}},
                0.8,
                {1000, clippedDb},
                {0, 0},
                1.0},
       }) {
    SCOPED_TRACE(c.name);
    auto writer = makeWriter(true);
    if (c.activeChannels) {
      SBInputChannelLayout layout = SBInputChannelLayout::layoutWithChannelCount(c.channels, "Interface");
      auto metadata = layout.metadata();
      // Replacing just the active channels keeps the rest of a valid layout for the channel count.
      metadata.insert(SBInputChannelLayout::activeChannelsKey, *c.activeChannels);
      writer->setActiveChannelLayout(std::make_shared<SBInputChannelLayout>(metadata));
    }
    writer->startWritingAtClockTime(atSeconds(1.0), atSeconds(1.5));
    // The loud case plays the same tone in phase on both channels, so 0.8 + 0.8 adds up to 1.6.
    // The other cases give each channel its own frequency, so the frequency measured on a side
    // tells which channel went there.
    const bool loud = c.amplitude > 0.5;
    feed(*writer, c.channels, 1.0, 1.6, ioFrames, loud ? tones({1000, 1000}, c.amplitude) : tones(frequencies));
    ASSERT_FALSE(finish(*writer));

    const testsupport::AudioFile file = testsupport::readAudioFile(path);
    ASSERT_EQ(file.signal.channels.size(), 2u);
    const int from = 0.1 * audioStreamWriterRate, to = 0.5 * audioStreamWriterRate;
    for (int side = 0; side < 2; ++side) {
      const Side& expected = side == 0 ? c.left : c.right;
      const auto& samples = file.signal.channels[side];
      // Silence has no frequency to measure, so the level alone is checked.
      if (expected.frequency == 0) {
        EXPECT_LT(testsupport::rmsDb(samples, from, to), -80) << "side " << side;
        continue;
      }
      EXPECT_NEAR(testsupport::measuredFrequency(samples, audioStreamWriterRate, from, to), expected.frequency, 3)
          << "side " << side;
      EXPECT_NEAR(testsupport::rmsDb(samples, from, to), expected.levelDb, c.tolerance) << "side " << side;
      // Leaves a little room above full scale for overshoot from the encoding of clipped sound.
      EXPECT_LT(testsupport::peakDb(samples, from, to), 0.5) << "side " << side;
    }
  }
}

TEST_F(SBAudioStreamWriterTest, EncodesAtTheBitRateOfItsKindOfTake) {
  struct Case {
    bool stereo, highQuality, singleClipProject;
    int bitRate;
  };
  // One channel at normal quality gets 64000. Stereo doubles that, and so does either high quality
  // or a project with a single clip, which makes 256000 for a high-quality stereo take.
  for (const Case& c :
       {Case{false, false, false, 64000}, Case{false, true, false, 128000}, Case{false, false, true, 128000},
        Case{true, false, false, 128000}, Case{true, true, false, 256000}, Case{true, false, true, 256000}}) {
    EXPECT_EQ(SBAudioStreamWriter::bitRateFor(c.stereo, c.highQuality, c.singleClipProject), c.bitRate)
        << c.stereo << c.highQuality << c.singleClipProject;
  }

  // The working project's clip count comes from the host.
  EXPECT_EQ(makeWriter(false)->bitrate(), 64000);
  SBHostServices::install({.singleClipProject = [] { return true; }});
  EXPECT_EQ(makeWriter(false)->bitrate(), 128000);
  // Puts the default host back; with the single-clip answer still installed, the mono case below
  // would get 128000 instead of 64000.
  SBHostServices::install({});

  // The encoder is held to it: noise fills whatever the audioStreamWriterRate allows.
  for (const Case& c : {Case{true, true, false, 256000}, Case{false, false, false, 64000}}) {
    auto writer = makeWriter(c.stereo, c.highQuality);
    ASSERT_EQ(writer->bitrate(), c.bitRate);
    writer->setActiveChannelLayout(
        std::make_shared<SBInputChannelLayout>(SBInputChannelLayout::layoutWithChannelCount(2, "Interface")));
    writer->startWritingAtClockTime(atSeconds(1.0), atSeconds(3.0));
    // A fixed seed gives the same noise on each run, so the measured rate does not wander.
    std::srand(7);
    feed(*writer, c.stereo ? 2 : 1, 1.0, 4.0, ioFrames,
         [](int, long long) { return std::rand() / double(RAND_MAX) - 0.5; });
    ASSERT_FALSE(finish(*writer));
    platform::foundation::Error error;
    const auto asset = platform::media::Asset::open(path, &error);
    ASSERT_TRUE(asset) << error.description().toStdString();
    const auto tracks = asset->tracksWithMediaType(platform::media::MediaType::Audio);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].channelCount, c.stereo ? 2 : 1);
    // The size is that of the whole file, container included, so the margin of 20 percent covers
    // overhead as well as the encoder's own variation. For the mono case that accepts 51200 to
    // 76800 bits per second.
    const double measured = QFileInfo(path).size() * 8 / asset->duration().seconds();
    EXPECT_NEAR(measured, c.bitRate, c.bitRate * 0.2);
  }
}

TEST_F(SBAudioStreamWriterTest, CancellingLeavesNoFile) {
  auto writer = makeWriter(false);
  writer->startWritingAtClockTime(atSeconds(1.0), atSeconds(2.0));
  // Half of the window has been delivered, so the writer is cancelled in the middle of its take.
  feed(*writer, 1, 1.0, 1.5, ioFrames, tones({440}));
  const testsupport::CompletionFlag done;
  writer->cancelWritingWithCompletionHandler([done] { done.set(); });
  ASSERT_TRUE(done.wait());
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(writer->writing());
}

TEST_F(SBAudioStreamWriterTest, AFailedFinishPassesItsErrorOn) {
  const QString folder = home.path() + "/project";
  ASSERT_TRUE(QDir().mkpath(folder));
  // Must come before makeWriter, which hands the path to the writer on construction.
  path = folder + "/take.m4a";
  auto writer = makeWriter(false);
  writer->startWritingAtClockTime(atSeconds(1.0), atSeconds(2.0));
  feed(*writer, 1, 1.0, 1.5, ioFrames, tones({440}));
  // The project folder goes away while the take is written.
  ASSERT_TRUE(QDir(folder).removeRecursively());

  const std::optional<platform::foundation::Error> error = finish(*writer);
  ASSERT_TRUE(error);
  const auto failures = events(SBAudioStreamWriter::failedEvent);
  ASSERT_EQ(failures.size(), 1u);
  // The event and the completion handler have to tell of the same error, here written as its
  // description followed by its code.
  EXPECT_EQ(failures[0].value("reason"), QString("%1 %2").arg(error->description()).arg(error->code));
}

TEST_F(SBAudioStreamWriterTest, TheConvertingVariantKeepsTheStreamFormatBesideAndACancelledTake) {
  const platform::media::PcmFormat stream{audioStreamWriterRate, 2, platform::media::SampleFormat::Int16, true};
  auto writer = std::make_shared<SBAudioStreamWriter2>(QUrl::fromLocalFile(path), stream, true, false, std::nullopt);
  writer->setActiveChannelLayout(
      std::make_shared<SBInputChannelLayout>(SBInputChannelLayout::layoutWithChannelCount(2, "Interface")));
  EXPECT_EQ(events(SBAudioStreamWriter2::warningEvent).size(), 1u);
  EXPECT_EQ(writer->compressedFormat().bitRate, 128000);
  // The stream's format is stored as a property list beside the take, and it can be read before
  // writing has started.
  const auto format = platform::foundation::PropertyList::read(home.path() + "/tarn.plist");
  ASSERT_TRUE(format);
  EXPECT_EQ(format->toMap().value("AVSampleRateKey").toDouble(), audioStreamWriterRate);
  EXPECT_EQ(format->toMap().value("AVNumberOfChannelsKey").toInt(), 2);
  EXPECT_EQ(format->toMap().value("AVLinearPCMBitDepthKey").toInt(), 16);

  writer->startWritingAtClockTime(atSeconds(1.0), atSeconds(3.0));
  // With two IO buffers, or 2048 frames, allowed before the start at frame 48000, the buffers at
  // 43200, 44224 and 45248 are too early. The one at 46272 is the first to be kept.
  feed(*writer, 2, 0.9, 2.0, ioFrames, tones({300, 700}));
  const testsupport::CompletionFlag cancelled;
  // Unlike the plain writer, this one leaves its file in place when cancelled, so what was fed so
  // far is read back below.
  writer->cancelWritingWithCompletionHandler([cancelled] { cancelled.set(); });
  ASSERT_TRUE(cancelled.wait());
  EXPECT_FALSE(writer->writing());

  const testsupport::AudioFile file = testsupport::readAudioFile(path);
  ASSERT_EQ(file.signal.channels.size(), 2u);
  // From the first buffer inside two IO buffers before the start (0.964 s) to the last one fed (ending 2.007 s).
  EXPECT_NEAR(file.signal.frames(), 50048, 1100);
  EXPECT_NEAR(testsupport::measuredFrequency(file.signal.channels[0], audioStreamWriterRate, 4800, 40000), 300, 2);
  EXPECT_NEAR(testsupport::measuredFrequency(file.signal.channels[1], audioStreamWriterRate, 4800, 40000), 700, 2);
}
