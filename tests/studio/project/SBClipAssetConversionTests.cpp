/*
 * Converts real audio files in a temporary home and reads the results back. The free space on the
 * destination's volume decides the form: PCM when there is plenty; otherwise a plain copy for a
 * stereo source and AAC for a mono one. Progress arrives through a callback while the run loop
 * turns and ends with 1.0 on failure too, so tests judge success by the destination file and the
 * recorded failure events. Free space, recording rate and events are shared by the whole process,
 * which is why SetUp() puts each into a known state.
 */
#include "studio/project/SBClipAsset.h"

#include "platform/foundation/FileSystemSpace.h"
#include "platform/media/Asset.h"
#include "platform/services/AnalyticsClient.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>

using namespace platform::foundation;
using namespace platform::media;
using namespace platform::services;

namespace {

// The two figures lie on either side of the limit of 2,048,000,000 bytes that the threshold test
// below pins down.
constexpr qint64 muchSpace = 10'000'000'000;
constexpr qint64 littleSpace = 500'000'000;

class SBClipAssetConversionTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    AnalyticsClient::sharedInstance().clearRecords();
    poseFreeSpace(muchSpace);
    SBVocalyneSettings::sharedSettings().setInputRecordFortyEightkHz(true);
  }
  // An empty source brings back the real figures, so a posed one does not reach later tests.
  void TearDown() override { FileSystemSpace::setSourceForTesting({}); }

  // Passing std::nullopt poses a volume whose free space cannot be found out.
  static void poseFreeSpace(std::optional<qint64> bytes) {
    FileSystemSpace::setSourceForTesting([bytes](const QString&) { return bytes; });
  }

  QString file(const QString& name) const { return home.path() + QLatin1Char('/') + name; }

  // Converts and waits for the final report; returns every progress value in order.
  std::vector<double> convert(const QString& source, const QString& destination) {
    std::vector<double> reports;
    // The callback writes into a local vector, so this function must not return before the
    // conversion has sent its last report.
    SBClipAsset::convertIMA4AudioFrom(QUrl::fromLocalFile(source), QUrl::fromLocalFile(destination),
                                      [&](double progress) { reports.push_back(progress); });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return !reports.empty() && reports.back() >= 1.0; }));
    // Leaves time for a second final report, which expectOneFinalReport() would then count.
    testsupport::runLoopFor(0.05);
    return reports;
  }

  static std::vector<AnalyticsClient::Record> failureEvents() {
    std::vector<AnalyticsClient::Record> events;
    for (const auto& record : AnalyticsClient::sharedInstance().records()) {
      if (record.name == QStringLiteral("convertIMA4AudioFromFailed")) events.push_back(record);
    }
    return events;
  }

  static void expectOneFinalReport(const std::vector<double>& reports) {
    // Leaves only this helper when it fails, protecting back() below; the calling test still runs
    // on.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 1.0);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
  }
};

TEST_F(SBClipAssetConversionTest, MonoAacBecomesStereoPcmAtTheRecordingRateWithTheLengthScaledExactly) {
  // The 17 extra frames make the scaled length uneven: 132317 × 48000 / 44100 is about 144018.5,
  // and the integer division below expects 144018.
  const long long sourceFrames = 44100 * 3 + 17;
  const QString source = file(QStringLiteral("take.m4a"));
  testsupport::writeSineFile(source, {AudioFileType::M4A, AudioCodec::AAC, 44100, 1}, sourceFrames);
  const QString destination = file(QStringLiteral("take-stereo.caf"));

  const auto reports = convert(source, destination);
  expectOneFinalReport(reports);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  // Progress stays at 0.99 or less while work goes on, so that 1.0 can only mean the end.
  EXPECT_LE(reports[reports.size() - 2], 0.99);

  const auto asset = Asset::open(destination, nullptr);
  ASSERT_TRUE(asset);
  const AssetTrack track = asset->tracksWithMediaType(MediaType::Audio).front();
  EXPECT_TRUE(track.codecName.startsWith(QStringLiteral("pcm_")));
  EXPECT_EQ(track.sampleRate, 48000);
  EXPECT_EQ(track.channelCount, 2);
  const long long expectedFrames = sourceFrames * 48000 / 44100;
  EXPECT_EQ(track.duration.value(), expectedFrames);

  const testsupport::Signal stereo = testsupport::readAudioFile(destination).signal;
  ASSERT_EQ(stereo.channelCount(), 2);
  ASSERT_EQ(stereo.frames(), expectedFrames);
  // A sine of amplitude 0.5 has an rms of 0.5 / √2, about 0.354. Both channels must carry the mono
  // signal at that full level, not halved between them.
  EXPECT_NEAR(testsupport::rms(stereo.channels[0], 4096), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_NEAR(testsupport::rms(stereo.channels[1], 4096), testsupport::rms(stereo.channels[0], 4096), 1e-6);
  EXPECT_TRUE(failureEvents().empty());
}

TEST_F(SBClipAssetConversionTest, RecordingRateSettingOffGives44100) {
  SBVocalyneSettings::sharedSettings().setInputRecordFortyEightkHz(false);
  const QString source = file(QStringLiteral("take.wav"));
  testsupport::writeSineFile(source, {AudioFileType::WAV, AudioCodec::LinearPCM, 48000, 1}, 48000);
  const QString destination = file(QStringLiteral("out.caf"));
  expectOneFinalReport(convert(source, destination));
  const auto track = Asset::open(destination, nullptr)->tracksWithMediaType(MediaType::Audio).front();
  EXPECT_EQ(track.sampleRate, 44100);
  // One second of sound stays one second: 48000 frames become 44100.
  EXPECT_EQ(track.duration.value(), 44100);
}

TEST_F(SBClipAssetConversionTest, UnreadableSourceEndsWithOneReportAndNoFileAtTheDestination) {
  const QString garbage = file(QStringLiteral("garbage.caf"));
  testsupport::writeBytes(garbage, QByteArray(4096, '\x42'));
  const QString destination = file(QStringLiteral("out.caf"));

  // One source exists but holds no audio, the other does not exist; both must end alike.
  for (const QString& source : {garbage, file(QStringLiteral("missing.m4a"))}) {
    // A result of an earlier conversion must not pass for this one's.
    testsupport::writeBytes(destination, "old");

    // Exactly one value: no progress is reported for a source that cannot be opened.
    EXPECT_EQ(convert(source, destination), std::vector<double>{1.0});
    EXPECT_FALSE(QFile::exists(destination));
    // The partial file lies beside the destination under this name and must not be left behind
    // either.
    EXPECT_FALSE(QFile::exists(destination + QStringLiteral(".partial")));
  }
  // A source that cannot be opened is not recorded as a failure event, unlike one that breaks
  // while it is being rendered, as in the next test.
  EXPECT_TRUE(failureEvents().empty());
}

TEST_F(SBClipAssetConversionTest, DecodeFailureMidwayStopsReportsAndRemovesThePartialFile) {
  const QString source = file(QStringLiteral("damaged.m4a"));
  testsupport::writeSineFile(source, {AudioFileType::M4A, AudioCodec::AAC, 44100, 1}, 44100 * 4);
  // Scribble over the audio data in the middle of the file, past the header.
  QFile damaged(source);
  // Opening for reading and writing keeps the contents; write-only would empty the file first.
  ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
  ASSERT_TRUE(damaged.seek(damaged.size() / 2));
  damaged.write(QByteArray(4000, '\xff'));
  // Closing flushes the damage to the file before the converter opens it.
  damaged.close();
  const QString destination = file(QStringLiteral("out.caf"));

  const auto reports = convert(source, destination);
  expectOneFinalReport(reports);
  const auto events = failureEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].properties.value(QStringLiteral("operation")).toString(), QStringLiteral("renderOffline"));
  EXPECT_FALSE(events[0].properties.value(QStringLiteral("reason")).toString().isEmpty());
  // The source is the only file left: neither the destination nor its partial file remains.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("damaged.m4a")});
}

TEST_F(SBClipAssetConversionTest, LittleFreeSpaceCopiesStereoAndCompressesMono) {
  poseFreeSpace(littleSpace);
  const QString stereo = file(QStringLiteral("stereo.wav"));
  testsupport::writeSineFile(stereo, {AudioFileType::WAV, AudioCodec::LinearPCM, 44100, 2}, 22050);
  const QString copied = file(QStringLiteral("copied.caf"));
  // A stereo source needs no new channel, so it is copied byte for byte, even under a name ending
  // in .caf, with a single report.
  EXPECT_EQ(convert(stereo, copied), std::vector<double>{1.0});
  QFile original(stereo), copy(copied);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), original.readAll());

  const QString mono = file(QStringLiteral("mono.wav"));
  testsupport::writeSineFile(mono, {AudioFileType::WAV, AudioCodec::LinearPCM, 44100, 1}, 44100);
  const QString compressed = file(QStringLiteral("compressed.caf"));
  // A mono source cannot just be copied, since the result must have two channels; it is encoded as
  // AAC at the recording rate.
  expectOneFinalReport(convert(mono, compressed));
  const auto track = Asset::open(compressed, nullptr)->tracksWithMediaType(MediaType::Audio).front();
  EXPECT_EQ(track.codecName, QStringLiteral("aac"));
  EXPECT_EQ(track.channelCount, 2);
  EXPECT_EQ(track.sampleRate, 48000);
  const testsupport::Signal read = testsupport::readAudioFile(compressed).signal;
  EXPECT_EQ(read.channelCount(), 2);
  // One second at 48000, exactly: any padding the codec adds must not show up in the length.
  EXPECT_EQ(read.frames(), 48000);
}

TEST_F(SBClipAssetConversionTest, FreeSpaceIsThatOfTheDestinationsVolume) {
  // Plenty of room at home, little where the file goes: the file goes compressed.
  const QString elsewhere = file(QStringLiteral("other-volume"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  // Answers by path, so the test fails if the converter asks about the home folder instead of the
  // destination.
  FileSystemSpace::setSourceForTesting([elsewhere](const QString& path) {
    return std::optional<qint64>(path.startsWith(elsewhere) ? littleSpace : muchSpace);
  });
  const QString mono = file(QStringLiteral("mono.wav"));
  testsupport::writeSineFile(mono, {AudioFileType::WAV, AudioCodec::LinearPCM, 44100, 1}, 4410);
  const QString destination = elsewhere + QStringLiteral("/take.caf");
  expectOneFinalReport(convert(mono, destination));
  EXPECT_EQ(Asset::open(destination, nullptr)->tracksWithMediaType(MediaType::Audio).front().codecName,
            QStringLiteral("aac"));
}

TEST_F(SBClipAssetConversionTest, FreeSpaceMustExceedTheThresholdAndBeKnown) {
  struct Case {
    std::optional<qint64> bytes;
    bool enough;
  };
  // The limit itself is not enough, one byte more is, and an unknown figure counts as too little.
  for (const Case& c : {Case{2048000001, true}, Case{2048000000, false}, Case{std::nullopt, false}}) {
    poseFreeSpace(c.bytes);
    EXPECT_EQ(SBClipAsset::availableDiskSpace(), c.enough);
  }
  // Without a posed figure the volume of the home folder answers.
  FileSystemSpace::setSourceForTesting({});
  const std::optional<qint64> real = FileSystemSpace::availableBytes(QDir::homePath());
  ASSERT_TRUE(real.has_value());
  EXPECT_GT(*real, 0);
}

TEST_F(SBClipAssetConversionTest, BitRateFallsIntoItsClass) {
  struct Case {
    const char* name;
    AudioWriterSettings settings;
    int expected;
  };
  // The answer is a class and not the measured rate: the PCM file runs at 48000 × 2 × 16 =
  // 1,536,000 bits a second and is reported as 256000.
  const Case cases[] = {
      {"low.m4a", {AudioFileType::M4A, AudioCodec::AAC, 44100, 1, 32000}, 32000},
      {"medium.m4a", {AudioFileType::M4A, AudioCodec::AAC, 44100, 2, 128000}, 128000},
      {"pcm.wav", {AudioFileType::WAV, AudioCodec::LinearPCM, 48000, 2, 0, 16}, 256000},
  };
  for (const Case& c : cases) {
    const QString path = file(QString::fromLatin1(c.name));
    testsupport::writeSineFile(path, c.settings, 44100 * 2);
    EXPECT_EQ(SBClipAsset::getAudioBitRate(QUrl::fromLocalFile(path)), c.expected) << c.name;
  }
  // A missing file gets 64000 rather than zero or an error.
  EXPECT_EQ(SBClipAsset::getAudioBitRate(QUrl::fromLocalFile(file(QStringLiteral("missing.m4a")))), 64000);
}

}  // namespace
