/*
 * Writes one second of AAC through SBAudioWriter block by block, then reads the file back to check
 * its length, pitch and silent channel; a second test covers settings the encoder refuses. The
 * calls go initForWriting, writePCMBuffer for each block, markAsFinished, then
 * finishWritingWithCompletionHandler.
 */
#include "platform/media/AudioSampleBuffer.h"
#include "studio/audio/SBAudioWriter.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/NullAudioSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using platform::media::AudioSampleBuffer;

namespace {

constexpr double audioWriterRate = 44100;

platform::media::AudioWriterSettings stereoAac() {
  platform::media::AudioWriterSettings settings;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = audioWriterRate;
  settings.channelCount = 2;
  settings.bitRate = 128000;
  return settings;
}

// Two channels of float: a tone on the left, silence on the right.
AudioSampleBuffer block(long long position, int frames) {
  AudioSampleBuffer buffer({audioWriterRate, 2, platform::media::SampleFormat::Float32, false}, frames,
                           platform::media::MediaTime::zero());
  auto* left = reinterpret_cast<float*>(buffer.buffer(0));
  // The phase follows from the absolute position, so neighbouring blocks join without a jump that
  // would disturb the measured frequency.
  for (int i = 0; i < frames; ++i)
    left[i] = float(0.5 * std::sin(2 * std::numbers::pi * 600 * (position + i) / audioWriterRate));
  return buffer;
}

using SBAudioWriterTest = testsupport::NullAudioSessionTest;

}  // namespace

TEST_F(SBAudioWriterTest, WritesBlocksAtTheirPositionsAndRefusesAfterTheEnd) {
  const QString path = home.path() + "/stereo.m4a";
  platform::foundation::Error error;
  auto writer = SBAudioWriter::initForWriting(QUrl::fromLocalFile(path), stereoAac(), &error);
  ASSERT_TRUE(writer) << error.description().toStdString();
  // 44100 frames make ten blocks of 4096 and a last one of 3140, which the min cuts to size.
  for (long long position = 0; position < static_cast<long long>(audioWriterRate); position += 4096)
    writer->writePCMBuffer(block(position, int(std::min<long long>(4096, audioWriterRate - position))), position);
  EXPECT_EQ(writer->length(), static_cast<long long>(audioWriterRate));
  writer->markAsFinished();
  // A write after markAsFinished must leave the length as it was and raise exactly one failure
  // event.
  writer->writePCMBuffer(block(0, 100), static_cast<long long>(audioWriterRate));
  EXPECT_EQ(writer->length(), static_cast<long long>(audioWriterRate));
  EXPECT_EQ(events(SBAudioWriter::failureEvent).size(), 1u);
  bool finished = false;
  writer->finishWritingWithCompletionHandler([&] { finished = true; });
  EXPECT_TRUE(finished);
  EXPECT_TRUE(writer->error().domain.isEmpty());

  const testsupport::AudioFile file = testsupport::readAudioFile(path);
  // AAC codes whole packets of 1024 frames, so the file may differ from the input by about one
  // packet.
  EXPECT_NEAR(file.signal.frames(), audioWriterRate, 1100);
  // Frames 2000 to 40000 keep clear of the codec's edges.
  EXPECT_NEAR(testsupport::measuredFrequency(file.signal.channels[0], audioWriterRate, 2000, 40000), 600, 2);
  EXPECT_LT(testsupport::rmsDb(file.signal.channels[1], 2000, 40000), -60);
}

TEST_F(SBAudioWriterTest, SettingsTheEncoderCannotTakeGiveTheStudiosError) {
  auto settings = stereoAac();
  settings.sampleRate = 0;
  platform::foundation::Error error;
  EXPECT_FALSE(SBAudioWriter::initForWriting(QUrl::fromLocalFile(home.path() + "/bad.m4a"), settings, &error));
  // The caller gets the writer's own domain and code along with a null writer.
  EXPECT_EQ(error.domain, SBAudioWriter::errorDomain);
  EXPECT_EQ(error.code, -1);
}
