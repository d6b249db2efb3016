/*
 * Checks audio reading and writing on real files in a temporary home folder. Parameterised tests
 * write a tone, then read it back in the written format or resampled; others cover seeking, a
 * stream that changes format midway, files that cannot be opened, and writes that fail or are
 * cancelled. Lossless results are compared sample by sample; lossy or resampled ones by length,
 * level or frequency, or within a tolerance, since their samples change on the way.
 */
#include "platform/media/Asset.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/MediaError.h"
#include "tests/support/AudioFiles.h"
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

// One row of the round trip: what to write and what must survive. exactContainerLength concerns
// only the length the reader announces; the number of frames decoded must be exact in every row.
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
  // AAC packs 1024 frames at a time: 22127 frames are 21 full packets and 623 frames over, so
  // padding left untrimmed would show in the length.
  const long long frames = 22050 + 77;  // not a whole number of encoder frames
  const QString path = file(QStringLiteral("out"));
  const PcmFormat input{c.sampleRate, c.channels, c.sampleFormat};
  const testsupport::Signal tone = testsupport::sine(440, 0.5, double(frames) / c.sampleRate, c.sampleRate, c.channels);
  testsupport::writeAudioFile(path, tone, {c.fileType, c.codec, c.sampleRate, c.channels, 0, c.bitDepth},
                              c.sampleFormat);
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".partial")));
  // The samples handed over are 16-bit even in the 24-bit rows, so reading them back would not
  // reveal a file of lesser depth; the codec name does.
  if (c.codec == AudioCodec::LinearPCM && c.bitDepth == 24) {
    EXPECT_EQ(Asset::open(path, nullptr)->tracks().front().codecName, QStringLiteral("pcm_s24le"));
  }

  Error error;
  // Zero for rate and channel count asks for the file's own, as the two checks on format()
  // confirm.
  auto reader = AssetReader::openAudio(path, {0, 0, c.sampleFormat}, &error);
  ASSERT_TRUE(reader) << error.description().toStdString();
  EXPECT_EQ(reader->format().sampleRate, c.sampleRate);
  EXPECT_EQ(reader->format().channelCount, c.channels);
  if (c.exactContainerLength) {
    EXPECT_EQ(reader->frameCount(), frames);
  } else {
    EXPECT_NEAR(reader->frameCount(), frames, 4096);
  }

  const testsupport::Signal read = testsupport::readAudioFile(path, input).signal;
  ASSERT_EQ(read.frames(), frames);
  if (c.lossless) {
    // Samples written as Int16 are rounded before they reach the file, so they are compared with
    // the quantised tone; float samples must come back unchanged.
    const testsupport::Signal written =
        c.sampleFormat == SampleFormat::Int16 ? testsupport::quantisedToInt16(tone) : tone;
    EXPECT_EQ(read.channels, written.channels);
  } else {
    // A lossy codec changes the samples, so only the level of the first channel is compared, about
    // 0.354 for a sine of amplitude 0.5.
    EXPECT_NEAR(testsupport::rms(read.channels[0], 4096), testsupport::rms(tone.channels[0], 4096), 0.02);
  }
}

// The lambda at the end names each instance after its row; googletest wants such names unique and
// made of letters, digits and underscores. CafAlac is the one row whose container length is not
// exact.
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
  // Multiplying before dividing keeps the ratio: 44223 × 48000 / 44100 gives 48133, rounded down.
  // Dividing the rates first would give 1 and so expect 44223.
  const long long expected = frames * static_cast<long long>(c.outputRate) / static_cast<long long>(c.sourceRate);
  EXPECT_EQ(reader->frameCount(), expected);

  const testsupport::Signal read = testsupport::readAudioFile(path, output).signal;
  ASSERT_EQ(read.frames(), expected);
  ASSERT_EQ(read.channelCount(), c.outputChannels);
  // A mono source is heard at full level on both sides; the tone keeps its level and
  // its frequency through the resampler.
  for (const std::vector<float>& channel : read.channels) {
    EXPECT_NEAR(testsupport::rms(channel, 1000), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(testsupport::measuredFrequency(channel, c.outputRate, 1000), 1000, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, AssetResampleTest,
                         ::testing::Values(ResampleCase{44100, 1, 48000, 2}, ResampleCase{48000, 2, 44100, 2},
                                           ResampleCase{44100, 2, 48000, 1}));

TEST_F(AssetReaderWriterTest, SeeksToAnExactFrame) {
  const QString path = file(QStringLiteral("tone.caf"));
  testsupport::writeSineFile(path, {AudioFileType::CAF, AudioCodec::LinearPCM, 48000, 2}, 48000);
  const std::vector<float> all = testsupport::readAudioFile(path).signal.interleaved();

  auto reader = AssetReader::openAudio(path, {}, nullptr);
  ASSERT_TRUE(reader);
  std::vector<float> block(2 * 100);
  // Reading first moves the reader on, so the seek starts from a position other than 0.
  ASSERT_EQ(reader->read(block.data(), 100), 100);
  ASSERT_TRUE(reader->seekToFrame(30001));
  ASSERT_EQ(reader->read(block.data(), 100), 100);
  // Frame 30001 starts at float 60002 of the interleaved stereo reference. PCM comes back exactly,
  // hence no tolerance.
  EXPECT_TRUE(std::equal(block.begin(), block.end(), all.begin() + 2 * 30001));
}

// AAC frames overlap: a seek that decodes from the target's own packet starts with a
// fade from silence. The samples after a seek are those a reading from the start gives.
TEST_F(AssetReaderWriterTest, SeeksIntoAacWithoutAFadeIn) {
  const QString path = file(QStringLiteral("tone.m4a"));
  testsupport::writeSineFile(path, {AudioFileType::M4A, AudioCodec::AAC, 44100, 1, 128000}, 44100);
  const std::vector<float> all = testsupport::readAudioFile(path).signal.channels[0];

  // With 1024 frames to an AAC packet, 2048 is a multiple of the packet length, while 22050 and
  // 30001 are 546 and 305 frames past one.
  for (const long long target : {2048LL, 22050LL, 30001LL}) {
    // A new reader for each target, so the seek comes before any read and cannot lean on frames
    // decoded earlier.
    auto reader = AssetReader::openAudio(path, {}, nullptr);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->seekToFrame(target));
    std::vector<float> block(256);
    ASSERT_EQ(reader->read(block.data(), 256), 256);
    for (int i = 0; i < 256; ++i) ASSERT_NEAR(block[i], all[target + i], 0.01) << target << " + " << i;
  }
}

TEST_F(AssetReaderWriterTest, FollowsAStreamWhoseChannelsAndRateChange) {
  // Joined ADTS streams: half a second of stereo at 44.1 kHz, then half a second of mono at 22.05 kHz.
  const QString stereo = file(QStringLiteral("stereo.m4a"));
  const QString mono = file(QStringLiteral("mono.m4a"));
  testsupport::writeSineFile(stereo, {AudioFileType::M4A, AudioCodec::AAC, 44100, 2}, 22050);
  testsupport::writeSineFile(mono, {AudioFileType::M4A, AudioCodec::AAC, 22050, 1}, 11025, 660);
  // ADTS puts a header before each frame, so two streams joined byte for byte can still be read as
  // one; M4A files cannot be joined that way.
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

  // The output is fixed at 44.1 kHz stereo, so the mono half has to be resampled, 11025 frames
  // becoming about 22050, and spread over both channels.
  const testsupport::Signal read = testsupport::readAudioFile(path, {44100, 2}).signal;
  const int frames = read.frames();
  EXPECT_NEAR(frames, 44100.0, 4096.0) << "each half keeps its length at the output rate";
  // The measured ranges keep clear of the join near frame 22050 and of both ends, where the level
  // is not steady.
  for (int channel = 0; channel < 2; ++channel) {
    // A sine at half scale has a level of about 0.35.
    EXPECT_NEAR(testsupport::rms(read.channels[channel], 4410, 17640), 0.35, 0.05) << "channel " << channel;
    EXPECT_NEAR(testsupport::rms(read.channels[channel], 28000, frames - 4410), 0.35, 0.05)
        << "mono reaches channel " << channel;
  }
}

// A 16-bit mono PCM wave file whose header claims `sampleRate`, with a little sound.
QByteArray waveClaiming(quint32 sampleRate) {
  QByteArray bytes;
  // Appends a value with its lowest byte first, as RIFF requires: put(836, 4) gives the bytes 44
  // 03 00 00.
  const auto put = [&bytes](quint32 value, int size) {
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  const QByteArray sound(800, '\x11');
  bytes.append("RIFF");
  // The RIFF size leaves out the first eight bytes: 36 for the rest of the headers plus 800 of
  // sound.
  put(36 + sound.size(), 4);
  bytes.append("WAVEfmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(sampleRate, 4);
  // Bytes per second follow from the claimed rate at 2 bytes a frame, so the header agrees with
  // itself and only the rate is odd.
  put(sampleRate * 2, 4);
  put(2, 2);
  put(16, 2);
  bytes.append("data");
  put(sound.size(), 4);
  return bytes + sound;
}

TEST_F(AssetReaderWriterTest, MissingAndCorruptFilesGiveAClearError) {
  const QString garbage = file(QStringLiteral("garbage.m4a"));
  testsupport::writeBytes(garbage, QByteArray(5000, '\x5a'));
  const QString absurdRate = file(QStringLiteral("absurd-rate.wav"));
  testsupport::writeBytes(absurdRate, waveClaiming(33562432));

  struct Case {
    QString path;
    MediaErrorCode code;
  };
  // An absent file has a code of its own; one that exists but cannot be used gives CannotOpen,
  // whether it is noise or a well-formed header with an absurd rate.
  for (const Case& c : {Case{file(QStringLiteral("missing.wav")), MediaErrorCode::FileNotFound},
                        Case{garbage, MediaErrorCode::CannotOpen}, Case{absurdRate, MediaErrorCode::CannotOpen}}) {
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
  const std::vector<float> tone = testsupport::sine(440, 0.5, 0.1).interleaved();
  ASSERT_TRUE(writer->append(tone.data(), 4800));
  writer->cancel();
  // Lists files of any name, so a leftover under a temporary name would be found too.
  EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(writer->append(tone.data(), 4800));

  EXPECT_FALSE(AssetWriter::createAudio(file(QStringLiteral("no/such/folder/out.caf")), {}, input, &error));
  EXPECT_EQ(error.code, static_cast<int>(MediaErrorCode::WriteFailed));
  // Pairs of container and codec that the writer turns down; the last check confirms that they
  // leave nothing on disk.
  for (const auto& [fileType, codec] :
       {std::pair{AudioFileType::WAV, AudioCodec::AAC}, std::pair{AudioFileType::CAF, AudioCodec::AAC},
        std::pair{AudioFileType::M4A, AudioCodec::LinearPCM}}) {
    EXPECT_FALSE(AssetWriter::createAudio(path, {fileType, codec}, input, &error));
    EXPECT_EQ(error.code, static_cast<int>(MediaErrorCode::Unsupported));
  }
  EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
