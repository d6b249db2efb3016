/*
 * Exports short generated audio files through an export session and checks the written file, the
 * final status and the calls made to a processing tap. The fixture writes a stereo sine to a
 * temporary home and opens it as the asset; its helpers build a session on that asset and run the
 * event loop until the completion arrives. Tests then read the output back and compare it with the
 * source samples. Output path, settings, mix and time range are set before the export starts, and
 * status, error and tap records are read after it ends.
 */
#include "platform/media/AudioExportSession.h"
#include "platform/media/MediaError.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <mutex>

using namespace platform::media;

namespace {

// A tap that halves the left channel and silences the right, noting every call it gets.
class RecordingTap : public AudioProcessingTap {
 public:
  void init() override { note("init"); }
  void prepare(const TapFormat& format, int maxFrames) override {
    note("prepare");
    format_ = format;
    maxFrames_ = maxFrames;
  }
  void process(float* const* channels, int channelCount, int frameCount) override {
    // A run of process calls is noted once, so the recorded steps stay the same however many
    // blocks the export is split into. Reading back() relies on an earlier step having been noted,
    // which init and prepare do.
    if (steps_.back() != "process") note("process");
    largestBlock_ = std::max(largestBlock_, frameCount);
    for (int i = 0; i < frameCount; ++i) {
      channels[0][i] *= 0.5f;
      for (int c = 1; c < channelCount; ++c) channels[c][i] = 0;
    }
  }
  void unprepare() override { note("unprepare"); }
  void finalize() override { note("finalize"); }

  std::vector<std::string> steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
  }
  bool ranOnMainThread() const { return ranOnMain_; }
  TapFormat format_;
  int maxFrames_ = 0;
  int largestBlock_ = 0;

 private:
  void note(const std::string& step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(step);
    // Sticky: one noted step on the application's thread leaves it true. The check runs when a
    // step is noted, so for a run of process calls it covers the first.
    ranOnMain_ = ranOnMain_ || QThread::currentThread() == QCoreApplication::instance()->thread();
  }
  mutable std::mutex mutex_;
  std::vector<std::string> steps_;
  bool ranOnMain_ = false;
};

class AudioExportSessionTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    source = home.path() + QStringLiteral("/source.wav");
    testsupport::writeSineFile(source, {AudioFileType::WAV, AudioCodec::LinearPCM, 44100, 2}, sourceFrames);
    asset = Asset::open(source, nullptr);
    ASSERT_TRUE(asset);
  }

  // Runs the export to its end; returns whether the completion ran exactly once.
  bool runToEnd(const std::shared_ptr<AudioExportSession>& session) {
    std::atomic<int> completions = 0;
    session->exportAsynchronously([&] { ++completions; });
    // The completion is waited for by running the loop, and the further 0.05 s gives a second,
    // unwanted completion time to arrive. A count of 2 therefore fails here just as a timeout
    // does.
    const bool ended = testsupport::runLoopUntil([&] { return completions > 0; });
    testsupport::runLoopFor(0.05);
    return ended && completions == 1;
  }

  // Uses whatever `asset` holds at the time of the call, so a test can swap in another asset
  // first, as the two-track test does.
  std::shared_ptr<AudioExportSession> session(const QString& output, const AudioWriterSettings& settings) {
    auto export_ = AudioExportSession::create(asset);
    export_->setOutputPath(output);
    export_->setWriterSettings(settings);
    return export_;
  }

  // 44600 frames, a little over a second at 44100 Hz, so the length is not a whole number of
  // seconds and a lost or padded tail shows in the frame count.
  static constexpr long long sourceFrames = 44100 + 500;
  QString source;
  std::shared_ptr<Asset> asset;
};

TEST_F(AudioExportSessionTest, RunsTheTapStepsInOrderOffTheMainThreadAndWritesWhatTheyMake) {
  const auto tap = std::make_shared<RecordingTap>();
  const QString output = home.path() + QStringLiteral("/mixed.caf");
  auto export_ = session(output, {AudioFileType::CAF, AudioCodec::LinearPCM, 44100, 2});
  // The entry names track 1 with volume 0.5 and the tap; the source WAV has that one track.
  export_->setAudioMix({{{1, 0.5, tap}}});
  ASSERT_TRUE(runToEnd(export_));
  ASSERT_EQ(export_->status(), AudioExportSession::Status::Completed) << export_->error().description().toStdString();
  EXPECT_EQ(export_->progress(), 1.0f);

  EXPECT_EQ(tap->steps(), (std::vector<std::string>{"init", "prepare", "process", "unprepare", "finalize"}));
  EXPECT_FALSE(tap->ranOnMainThread());
  EXPECT_EQ(tap->format_.sampleRate, 44100);
  EXPECT_EQ(tap->format_.channelCount, 2);
  EXPECT_LE(tap->largestBlock_, tap->maxFrames_);

  // Tap halves the left and silences the right; the track volume halves again.
  const testsupport::Signal mixed = testsupport::readAudioFile(output).signal;
  const testsupport::Signal original = testsupport::readAudioFile(source).signal;
  ASSERT_EQ(mixed.frames(), original.frames());
  // A left sample of 0.4 becomes 0.2 in the tap and 0.1 after the volume, a quarter of the
  // original, and RMS scales by the same factor. The right channel is compared exactly because
  // zero times any volume is still zero.
  EXPECT_NEAR(testsupport::rms(mixed.channels[0]), testsupport::rms(original.channels[0]) * 0.25, 1e-4);
  EXPECT_EQ(testsupport::rms(mixed.channels[1]), 0.0);
}

TEST_F(AudioExportSessionTest, MixesEveryAudioTrackWithItsOwnVolumeAndTapToTheLongestTrack) {
  const QString longer = home.path() + QStringLiteral("/long.m4a");
  const QString shorter = home.path() + QStringLiteral("/short.m4a");
  // ALAC is lossless, so the decoded inputs can serve as the expected values sample by sample. The
  // lengths are 1 s and 0.5 s, and the differing pitches keep the two tracks from being mistaken
  // for each other.
  testsupport::writeSineFile(longer, {AudioFileType::M4A, AudioCodec::ALAC, 44100, 2}, 44100, 440);
  testsupport::writeSineFile(shorter, {AudioFileType::M4A, AudioCodec::ALAC, 44100, 2}, 22050, 1000);
  const QString twoTracks = home.path() + QStringLiteral("/two.mp4");
  ASSERT_TRUE(testsupport::muxTracks({longer, shorter}, twoTracks, "mp4"));
  asset = Asset::open(twoTracks, nullptr);
  ASSERT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 2u);

  const auto tap = std::make_shared<RecordingTap>();
  const QString output = home.path() + QStringLiteral("/mixed.wav");
  auto export_ = session(output, {AudioFileType::WAV, AudioCodec::LinearPCM, 44100, 2, 0, 32});
  // Track 1 gets a volume and no tap, track 2 a tap at full volume, so a setting applied to the
  // wrong track changes the sums checked below.
  export_->setAudioMix({{{1, 0.5, nullptr}, {2, 1.0, tap}}});
  ASSERT_TRUE(runToEnd(export_));
  ASSERT_EQ(export_->status(), AudioExportSession::Status::Completed) << export_->error().description().toStdString();

  const testsupport::Signal mixed = testsupport::readAudioFile(output).signal;
  const testsupport::Signal first = testsupport::readAudioFile(longer).signal;
  const testsupport::Signal second = testsupport::readAudioFile(shorter).signal;
  ASSERT_EQ(mixed.frames(), first.frames());
  // Frames 100 and 12345 lie where both tracks sound; 30000 and 44099 lie past the shorter track's
  // 22050 frames, where the first track must continue alone up to the last frame.
  for (int frame : {100, 12345, 30000, 44099}) {
    const float secondLeft = frame < second.frames() ? second.channels[0][frame] * 0.5f : 0.0f;  // the tap halves it
    EXPECT_NEAR(mixed.channels[0][frame], 0.5f * first.channels[0][frame] + secondLeft, 1e-6) << frame;
    EXPECT_NEAR(mixed.channels[1][frame], 0.5f * first.channels[1][frame], 1e-6)
        << frame;  // the tap silences its right
  }
}

TEST_F(AudioExportSessionTest, ExportsATimeRangeFrameExactlyAtTheMixFormat) {
  const QString output = home.path() + QStringLiteral("/range.m4a");
  auto export_ = session(output, {AudioFileType::M4A, AudioCodec::ALAC, 48000, 1});
  export_->setMixFormat(48000, 1);
  // A start of 1/4 s and a duration of 1/2 s: at the 48000 Hz mix rate that is exactly 24000
  // frames. The source is 44100 Hz stereo, so this export also converts the rate and the channel
  // count.
  export_->setTimeRange({MediaTime(1, 4), MediaTime(1, 2)});
  ASSERT_TRUE(runToEnd(export_));
  ASSERT_EQ(export_->status(), AudioExportSession::Status::Completed) << export_->error().description().toStdString();

  const testsupport::AudioFile audio = testsupport::readAudioFile(output);
  EXPECT_EQ(audio.sampleRate, 48000);
  EXPECT_EQ(audio.signal.channelCount(), 1);
  EXPECT_EQ(audio.signal.frames(), 24000);
}

TEST_F(AudioExportSessionTest, FailureAndCancellationReportOnceAndLeaveNoFile) {
  const auto tap = std::make_shared<RecordingTap>();
  // The parent folders do not exist, so the output cannot be created and the failure comes from
  // writing, not from reading the source.
  auto unwritable = session(home.path() + QStringLiteral("/missing/folder/out.caf"), {});
  unwritable->setAudioMix({{{1, 1.0, tap}}});
  ASSERT_TRUE(runToEnd(unwritable));
  EXPECT_EQ(unwritable->status(), AudioExportSession::Status::Failed);
  EXPECT_EQ(unwritable->error().code, static_cast<int>(MediaErrorCode::WriteFailed));

  const QString output = home.path() + QStringLiteral("/cancelled.caf");
  auto cancelled = session(output, {});
  cancelled->setAudioMix({{{1, 1.0, tap}}});
  // Cancelled before it is started: the later exportAsynchronously must still deliver its one
  // completion, with the Cancelled status.
  cancelled->cancelExport();
  ASSERT_TRUE(runToEnd(cancelled));
  EXPECT_EQ(cancelled->status(), AudioExportSession::Status::Cancelled);
  EXPECT_EQ(cancelled->error().code, static_cast<int>(MediaErrorCode::Cancelled));
  // Checked after both exports, so it covers the failed and the cancelled one: the source is the
  // sole file left at the top of the home folder.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("source.wav")});
  // The cancelled export still let its tap go.
  EXPECT_EQ(tap->steps().back(), "finalize");
}

}  // namespace
