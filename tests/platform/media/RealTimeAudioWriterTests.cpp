/*
 * Writes generated tones through a real-time AAC writer and decodes the resulting file to see
 * where the sound landed. A test creates a writer, starts its session at a chosen time, appends
 * timestamped buffers, and then finishes or cancels. Buffer times count from the session start, so
 * both the stamps and the decoded sample positions matter. The file is also read before it is
 * finished and after a finish that could not sync, to show what survives an interruption.
 */
#include "platform/media/AudioSampleBuffer.h"
#include "platform/media/RealTimeAudioWriter.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/FailingFileSync.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

using platform::media::AudioSampleBuffer;
using platform::media::MediaTime;
using platform::media::PcmFormat;
using platform::media::RealTimeAudioWriter;
using platform::media::SampleFormat;

namespace {

constexpr double realTimeAudioWriterRate = 48000;

class RealTimeAudioWriterTest : public testsupport::TemporaryHomeTest {
 protected:
  std::unique_ptr<RealTimeAudioWriter> create(int channels, double fragmentInterval = 1.0) {
    platform::media::AudioWriterSettings settings;
    settings.fileType = platform::media::AudioFileType::M4A;
    settings.codec = platform::media::AudioCodec::AAC;
    settings.sampleRate = realTimeAudioWriterRate;
    settings.channelCount = channels;
    settings.bitRate = 128000;
    settings.movieFragmentInterval = fragmentInterval;
    // The error is filled in by create and printed if no writer comes back, which tells a refused
    // setting from a file problem.
    platform::foundation::Error error;
    auto writer = RealTimeAudioWriter::create(path, settings, &error);
    EXPECT_TRUE(writer) << error.description().toStdString();
    return writer;
  }

  QString path = home.path() + "/live.m4a";
};

// A buffer of a 1 kHz tone at `amplitude`, in the given layout, presented at `frame`.
AudioSampleBuffer tone(const PcmFormat& format, long long frame, int frames, double amplitude) {
  // The timestamp counts in 48000ths of a second for any format. The sine's phase also comes from
  // the absolute frame number, so consecutive buffers join into one unbroken wave.
  AudioSampleBuffer buffer(format, frames, MediaTime(frame, int32_t(realTimeAudioWriterRate)));
  for (int c = 0; c < format.channelCount; ++c) {
    for (int i = 0; i < frames; ++i) {
      const double value = amplitude * std::sin(2 * std::numbers::pi * 1000 * (frame + i) / realTimeAudioWriterRate);
      // Interleaved sound sits in buffer 0 with its channels side by side, so the second channel
      // of frame 3 in stereo is at index 3 * 2 + 1 = 7. Otherwise each channel has its own buffer,
      // indexed by frame.
      const int index = format.interleaved ? i * format.channelCount + c : i;
      uint8_t* data = buffer.buffer(format.interleaved ? 0 : c);
      switch (format.sampleFormat) {
        case SampleFormat::Int16:
          reinterpret_cast<int16_t*>(data)[index] = int16_t(std::lround(value * 32767));
          break;
        case SampleFormat::Float32:
          reinterpret_cast<float*>(data)[index] = float(value);
          break;
        case SampleFormat::Float64:
          reinterpret_cast<double*>(data)[index] = value;
          break;
      }
    }
  }
  return buffer;
}

}  // namespace

TEST_F(RealTimeAudioWriterTest, PlacesEveryBufferAtItsTimeAfterTheSessionStart) {
  auto writer = create(1);
  const PcmFormat int16{realTimeAudioWriterRate, 1, SampleFormat::Int16, true};
  // The session starts at 1 s, so a buffer stamped with frame 48000 lands at the very start of the
  // file.
  writer->startSession(MediaTime(48000, 48000));
  ASSERT_TRUE(writer->append(tone(int16, 48000, 4800, 0.5)));
  // 0.1 s missing: a gap of silence.
  ASSERT_TRUE(writer->append(tone(int16, 48000 + 9600, 4800, 0.5)));
  // Overlapping what is written already: only its new half is kept.
  ASSERT_TRUE(writer->append(tone(int16, 48000 + 12000, 4800, 0.5)));
  ASSERT_TRUE(writer->finishWriting());

  const std::vector<float> samples = testsupport::readAudioFile(path).signal.channels[0];
  // Tone covers 0 to 4800 and 9600 to 14400, and the overlapping buffer runs from 12000 to 16800,
  // adding its last 2400 frames. The end is therefore 16800, with 1024 frames of tolerance.
  EXPECT_NEAR(samples.size(), 16800, 1024);
  // The windows stay 500 frames away from the edges of tone and gap, where encoding blurs the
  // change. The expected level, 0.5 / sqrt(2), is about -9 dB.
  EXPECT_NEAR(testsupport::rmsDb(samples, 500, 4300), 20 * std::log10(0.5 / std::sqrt(2)), 0.3);
  EXPECT_LT(testsupport::rmsDb(samples, 5300, 9100), -50);
  EXPECT_NEAR(testsupport::measuredFrequency(samples, realTimeAudioWriterRate, 10000, 16000), 1000, 2);
}

TEST_F(RealTimeAudioWriterTest, TakesEveryPcmLayoutAndRefusesAnotherRate) {
  auto writer = create(2);
  writer->startSession(MediaTime::zero());
  long long frame = 0;
  // The formats take turns within one file, 9600 frames each, and the middle one is mono in a
  // stereo file.
  for (const PcmFormat& format : {PcmFormat{realTimeAudioWriterRate, 2, SampleFormat::Int16, false},
                                  PcmFormat{realTimeAudioWriterRate, 1, SampleFormat::Float32, true},
                                  PcmFormat{realTimeAudioWriterRate, 2, SampleFormat::Float64, false}}) {
    ASSERT_TRUE(writer->append(tone(format, frame, 9600, 0.5)));
    frame += 9600;
  }
  // The refused buffer must not spoil the writer, which still finishes with the three accepted
  // blocks.
  EXPECT_FALSE(writer->append(tone(PcmFormat{44100, 2, SampleFormat::Float32, true}, frame, 100, 0.5)));
  ASSERT_TRUE(writer->finishWriting());

  const testsupport::AudioFile file = testsupport::readAudioFile(path);
  ASSERT_EQ(file.signal.channels.size(), 2u);
  for (int block = 0; block < 3; ++block) {
    for (int side = 0; side < 2; ++side) {
      // Both sides are held to the same level in all three blocks, so the mono block has to fill
      // left and right at full strength.
      EXPECT_NEAR(testsupport::rmsDb(file.signal.channels[side], block * 9600 + 1000, block * 9600 + 8600),
                  20 * std::log10(0.5 / std::sqrt(2)), 0.3)
          << "block " << block << " side " << side;
    }
  }
}

TEST_F(RealTimeAudioWriterTest, WhatIsWrittenIsReadableBeforeTheFileIsFinished) {
  auto writer = create(1);
  writer->startSession(MediaTime::zero());
  const PcmFormat int16{realTimeAudioWriterRate, 1, SampleFormat::Int16, true};
  for (long long frame = 0; frame < 3.5 * realTimeAudioWriterRate; frame += 1024)
    ASSERT_TRUE(writer->append(tone(int16, frame, 1024, 0.5)));

  // As if the program stopped here: a copy of the file as it stands.
  const QString crashed = home.path() + "/crashed.m4a";
  ASSERT_TRUE(QFile::copy(path, crashed));
  const std::vector<float> samples = testsupport::readAudioFile(crashed).signal.channels[0];
  // With fragments of 1 s, 3.5 s of sound should leave at least 2 s readable in the copy; the
  // newest part may not have reached the file yet.
  EXPECT_GE(samples.size(), 2.0 * realTimeAudioWriterRate);
  EXPECT_NEAR(testsupport::measuredFrequency(samples, realTimeAudioWriterRate, 1000, 90000), 1000, 2);
  // Cancelling removes the file, in contrast to a failed finish, which keeps it.
  writer->cancelWriting();
  EXPECT_FALSE(QFile::exists(path));
}

// A take ending on a disk that cannot sync its files: it is kept under its name as it was
// written, in fragments, and says how much priming a reader plays before its first frame;
// once rewritten whole it plays none.
TEST_F(RealTimeAudioWriterTest, ATakeThatCannotBeSyncedIsKeptAndSaysWhereItsSoundStarts) {
  for (const bool syncs : {true, false}) {
    SCOPED_TRACE(syncs ? "synced" : "unsynced");
    auto writer = create(1);
    writer->startSession(MediaTime::zero());
    const PcmFormat int16{realTimeAudioWriterRate, 1, SampleFormat::Int16, true};
    for (long long frame = 0; frame < 1.5 * realTimeAudioWriterRate; frame += 1024)
      ASSERT_TRUE(writer->append(tone(int16, frame, 1024, 0.5)));
    EXPECT_EQ(writer->playedPriming(), MediaTime(1024, 48000)) << "while written in fragments";
    {
      // The failure is confined to this block, so it covers finishWriting and is lifted before the
      // file is read back. EIO is applied to names ending in .m4a.
      std::optional<testsupport::FailingFileSync> failing;
      if (!syncs) failing.emplace(QStringList{".m4a"}, EIO);
      EXPECT_EQ(writer->finishWriting(), syncs);
    }
    ASSERT_TRUE(QFile::exists(path));
    // Read again after finishing, because the value changes: it falls to 0 once the file has been
    // rewritten and stays at 1024 frames when the sync failed.
    const double priming = writer->playedPriming().seconds() * realTimeAudioWriterRate;
    EXPECT_EQ(priming, syncs ? 0 : 1024);
    const std::vector<float> samples = testsupport::readAudioFile(path).signal.channels[0];
    const auto heard =
        std::find_if(samples.cbegin(), samples.cend(), [](float sample) { return std::abs(sample) > 0.2; });
    // A 1 kHz tone of amplitude 0.5 passes 0.2 within about four frames of its start, so the first
    // loud sample marks the tone's beginning. The tolerance of 24 frames is half a cycle.
    EXPECT_NEAR(double(heard - samples.cbegin()), priming, 24) << "samples before the tone";
    EXPECT_GE(samples.size(), 1.4 * realTimeAudioWriterRate);
  }
}
