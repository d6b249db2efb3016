#include "platform/media/Asset.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/MediaError.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>

using namespace platform::foundation;
using namespace platform::media;

namespace {

class AssetReaderWriterTest : public testsupport::TemporaryHomeTest {
 protected:
  QString file(const QString& name) const { return home.path() + QLatin1Char('/') + name; }
};

struct RoundTripCase {
  const char* name;
  AudioFileType fileType;
  AudioCodec codec;
  SampleFormat sampleFormat;  // what is written and read back
  int channels;
  double sampleRate;
  bool lossless;
  // CAF packet tables from this muxer count whole packets; the decoded length is still exact.
  bool exactContainerLength = true;
  int bitDepth = 0;
};

class AssetRoundTripTest : public AssetReaderWriterTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(AssetRoundTripTest, KeepsRateChannelsLengthAndLosslessSamples) {
  const RoundTripCase& c = GetParam();
  const long long frames = 22050 + 77;  // not a whole number of encoder frames
  const QString path = file(QStringLiteral("out"));
  const PcmFormat input{c.sampleRate, c.channels, c.sampleFormat};
  const std::vector<float> tone = testsupport::sine(440, c.sampleRate, c.channels, frames);
  const std::vector<int16_t> tone16 = testsupport::toInt16(tone);
  const void* samples = c.sampleFormat == SampleFormat::Int16 ? static_cast<const void*>(tone16.data()) : tone.data();
  testsupport::writeAudioFile(path, {c.fileType, c.codec, c.sampleRate, c.channels, 0, c.bitDepth}, input, samples,
                              frames);
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".partial")));
  if (c.codec == AudioCodec::LinearPCM && c.bitDepth == 24) {
    EXPECT_EQ(Asset::open(path, nullptr)->tracks().front().codecName, QStringLiteral("pcm_s24le"));
  }

  Error error;
  auto reader = AssetReader::openAudio(path, {0, 0, c.sampleFormat}, &error);
  ASSERT_TRUE(reader) << error.description().toStdString();
  EXPECT_EQ(reader->format().sampleRate, c.sampleRate);
  EXPECT_EQ(reader->format().channelCount, c.channels);
  if (c.exactContainerLength) {
    EXPECT_EQ(reader->frameCount(), frames);
  } else {
    EXPECT_NEAR(reader->frameCount(), frames, 4096);
  }

  if (c.sampleFormat == SampleFormat::Int16) {
    const auto read = testsupport::readAudioFile<int16_t>(path, input);
    ASSERT_EQ(read.size(), tone16.size());
    if (c.lossless) {
      EXPECT_EQ(read, tone16);
    }
  } else {
    const auto read = testsupport::readAudioFile<float>(path, input);
    ASSERT_EQ(read.size(), tone.size());
    if (c.lossless) {
      EXPECT_EQ(read, tone);
    } else {
      EXPECT_NEAR(testsupport::rms(read, c.channels, 0, 4096), testsupport::rms(tone, c.channels, 0, 4096), 0.02);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AssetRoundTripTest,
    ::testing::Values(
        RoundTripCase{"WavInt16", AudioFileType::WAV, AudioCodec::LinearPCM, SampleFormat::Int16, 2, 44100, true},
        RoundTripCase{"WavFloat", AudioFileType::WAV, AudioCodec::LinearPCM, SampleFormat::Float32, 1, 48000, true},
        RoundTripCase{"CafInt16", AudioFileType::CAF, AudioCodec::LinearPCM, SampleFormat::Int16, 2, 48000, true},
        RoundTripCase{"CafFloat", AudioFileType::CAF, AudioCodec::LinearPCM, SampleFormat::Float32, 2, 44100, true},
        RoundTripCase{"CafAlac", AudioFileType::CAF, AudioCodec::ALAC, SampleFormat::Int16, 2, 44100, true, false},
        RoundTripCase{"M4aAlac", AudioFileType::M4A, AudioCodec::ALAC, SampleFormat::Int16, 1, 48000, true},
        RoundTripCase{"M4aAlac24", AudioFileType::M4A, AudioCodec::ALAC, SampleFormat::Int16, 2, 48000, true, true, 24},
        RoundTripCase{"Wav24", AudioFileType::WAV, AudioCodec::LinearPCM, SampleFormat::Int16, 2, 48000, true, true,
                      24},
        RoundTripCase{"M4aAacStereo", AudioFileType::M4A, AudioCodec::AAC, SampleFormat::Float32, 2, 44100, false},
        RoundTripCase{"M4aAacMono", AudioFileType::M4A, AudioCodec::AAC, SampleFormat::Float32, 1, 48000, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResampleCase {
  double sourceRate;
  int sourceChannels;
  double outputRate;
  int outputChannels;
};

class AssetResampleTest : public AssetReaderWriterTest, public ::testing::WithParamInterface<ResampleCase> {};

TEST_P(AssetResampleTest, ScalesTheFrameCountExactlyAndKeepsTheTone) {
  const ResampleCase& c = GetParam();
  const long long frames = 44100 + 123;
  const QString path = file(QStringLiteral("source.wav"));
  testsupport::writeSineFile(path, {AudioFileType::WAV, AudioCodec::LinearPCM, c.sourceRate, c.sourceChannels}, frames,
                             1000);

  const PcmFormat output{c.outputRate, c.outputChannels, SampleFormat::Float32};
  Error error;
  auto reader = AssetReader::openAudio(path, output, &error);
  ASSERT_TRUE(reader);
  const long long expected = frames * static_cast<long long>(c.outputRate) / static_cast<long long>(c.sourceRate);
  EXPECT_EQ(reader->frameCount(), expected);

  const auto read = testsupport::readAudioFile<float>(path, output);
  ASSERT_EQ(static_cast<long long>(read.size()), expected * c.outputChannels);
  // A mono source is heard at full level on both sides; the tone keeps its level through the resampler.
  for (int channel = 0; channel < c.outputChannels; ++channel) {
    EXPECT_NEAR(testsupport::rms(read, c.outputChannels, channel, 1000), 0.5 / std::sqrt(2.0), 0.01);
  }
  // 1 kHz stays 1 kHz: one rising zero crossing per millisecond.
  int crossings = 0;
  for (long long i = 1; i < expected; ++i) {
    crossings += read[(i - 1) * c.outputChannels] < 0 && read[i * c.outputChannels] >= 0;
  }
  EXPECT_NEAR(crossings, 1000.0 * expected / c.outputRate, 2);
}

INSTANTIATE_TEST_SUITE_P(Rates, AssetResampleTest,
                         ::testing::Values(ResampleCase{44100, 1, 48000, 2}, ResampleCase{48000, 2, 44100, 2},
                                           ResampleCase{44100, 2, 48000, 1}));

TEST_F(AssetReaderWriterTest, SeeksToAnExactFrame) {
  const QString path = file(QStringLiteral("tone.caf"));
  testsupport::writeSineFile(path, {AudioFileType::CAF, AudioCodec::LinearPCM, 48000, 2}, 48000);
  const auto all = testsupport::readAudioFile<float>(path, {});

  auto reader = AssetReader::openAudio(path, {}, nullptr);
  ASSERT_TRUE(reader);
  std::vector<float> block(2 * 100);
  ASSERT_EQ(reader->read(block.data(), 100), 100);
  ASSERT_TRUE(reader->seekToFrame(30001));
  ASSERT_EQ(reader->read(block.data(), 100), 100);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), all.begin() + 2 * 30001));
}

TEST_F(AssetReaderWriterTest, FollowsAStreamWhoseChannelsAndRateChange) {
  // Joined ADTS streams: half a second of stereo at 44.1 kHz, then half a second of mono at 22.05 kHz.
  const QString stereo = file(QStringLiteral("stereo.m4a"));
  const QString mono = file(QStringLiteral("mono.m4a"));
  testsupport::writeSineFile(stereo, {AudioFileType::M4A, AudioCodec::AAC, 44100, 2}, 22050);
  testsupport::writeSineFile(mono, {AudioFileType::M4A, AudioCodec::AAC, 22050, 1}, 11025, 660);
  ASSERT_TRUE(testsupport::muxTracks({stereo}, file(QStringLiteral("stereo.aac")), "adts"));
  ASSERT_TRUE(testsupport::muxTracks({mono}, file(QStringLiteral("mono.aac")), "adts"));
  QByteArray joined;
  for (const char* part : {"stereo.aac", "mono.aac"}) {
    QFile input(file(QString::fromLatin1(part)));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    joined += input.readAll();
  }
  const QString path = file(QStringLiteral("joined.aac"));
  testsupport::writeBytes(path, joined);

  const auto samples = testsupport::readAudioFile<float>(path, {44100, 2, SampleFormat::Float32, true});
  const size_t frames = samples.size() / 2;
  EXPECT_NEAR(static_cast<double>(frames), 44100.0, 4096.0) << "each half keeps its length at the output rate";
  const std::vector<float> firstHalf(samples.begin() + 2 * 4410, samples.begin() + 2 * 17640);
  const std::vector<float> secondHalf(samples.begin() + 2 * 28000, samples.begin() + 2 * (frames - 4410));
  for (int channel = 0; channel < 2; ++channel) {
    // A sine at half scale has a level of about 0.35.
    EXPECT_NEAR(testsupport::rms(firstHalf, 2, channel), 0.35, 0.05) << "channel " << channel;
    EXPECT_NEAR(testsupport::rms(secondHalf, 2, channel), 0.35, 0.05) << "mono reaches channel " << channel;
  }
}

TEST_F(AssetReaderWriterTest, MissingAndCorruptFilesGiveAClearError) {
  const QString garbage = file(QStringLiteral("garbage.m4a"));
  testsupport::writeBytes(garbage, QByteArray(5000, '\x5a'));

  struct Case {
    QString path;
    MediaErrorCode code;
  };
  for (const Case& c : {Case{file(QStringLiteral("missing.wav")), MediaErrorCode::FileNotFound},
                        Case{garbage, MediaErrorCode::CannotOpen}}) {
    Error error;
    EXPECT_FALSE(AssetReader::openAudio(c.path, {}, &error));
    EXPECT_EQ(error.domain, mediaErrorDomain);
    EXPECT_EQ(error.code, static_cast<int>(c.code));
    EXPECT_TRUE(error.description().contains(QFileInfo(c.path).fileName())) << error.description().toStdString();
  }
}

TEST_F(AssetReaderWriterTest, FailedOrCancelledWritesLeaveNothing) {
  const QString path = file(QStringLiteral("cancelled.caf"));
  const PcmFormat input{48000, 2};
  Error error;
  auto writer = AssetWriter::createAudio(path, {}, input, &error);
  ASSERT_TRUE(writer);
  const auto tone = testsupport::sine(440, 48000, 2, 4800);
  ASSERT_TRUE(writer->append(tone.data(), 4800));
  writer->cancel();
  EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(writer->append(tone.data(), 4800));

  EXPECT_FALSE(AssetWriter::createAudio(file(QStringLiteral("no/such/folder/out.caf")), {}, input, &error));
  EXPECT_EQ(error.code, static_cast<int>(MediaErrorCode::WriteFailed));
  for (const auto& [fileType, codec] :
       {std::pair{AudioFileType::WAV, AudioCodec::AAC}, std::pair{AudioFileType::CAF, AudioCodec::AAC},
        std::pair{AudioFileType::M4A, AudioCodec::LinearPCM}}) {
    EXPECT_FALSE(AssetWriter::createAudio(path, {fileType, codec}, input, &error));
    EXPECT_EQ(error.code, static_cast<int>(MediaErrorCode::Unsupported));
  }
  EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
