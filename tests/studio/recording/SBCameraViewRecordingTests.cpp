#include "platform/audio/AudioSession.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "platform/capture/SyntheticCamera.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaClock.h"
#include "platform/store/ObjectContext.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/Animator.h"
#include "studio/audio/SBAudioStreamWriter.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBPendingTake.h"
#include "studio/project/SBProjectLeftovers.h"
#include "studio/recording/SBCameraRecordPreview.h"
#include "studio/recording/SBCameraResources.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/ChildTestRun.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/FailingFileSync.h"
#include "tests/support/FailingFolderSync.h"
#include "tests/support/FileSyncLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SyntheticCapture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <future>
#include <numbers>

using platform::capture::CaptureSession;
using platform::capture::SyntheticCamera;
using platform::foundation::DispatchQueue;
using platform::media::MediaClock;
using platform::media::MediaTime;

namespace {

constexpr double deviceRate = 48000;
constexpr double captureOffset = 500;  // the capture clock runs 500 s ahead of the host (and the player) clock
constexpr double takeLength = 8;

// The microphone's sound at host time `seconds`: a chirp from 300 to 3000 Hz each
// second, so that one stretch of it matches itself at one offset only.
double chirp(double seconds) {
  const double tau = seconds - std::floor(seconds);
  return 0.5 * std::sin(2 * std::numbers::pi * (300 * tau + 1350 * tau * tau));
}

// How many samples from `origin` (seconds into `heard`) the chirp of host time `hostStart`
// lies, within ±10 ms, by the best match of 0.5 s of it; and how well it matched.
struct ChirpMatch {
  int lag = 0;
  double strength = -1;
};
ChirpMatch matchChirp(const testsupport::AudioFile& heard, double origin, double hostStart) {
  const long long first = std::llround(origin * heard.sampleRate);
  ChirpMatch best;
  for (int lag = -480; lag <= 480; ++lag) {
    double sum = 0;
    for (int i = 4800; i < 28800; ++i) {
      const long long index = first + i + lag;
      if (index >= 0 && index < heard.signal.frames())
        sum += heard.signal.channels[0][index] * chirp(hostStart + i / deviceRate);
    }
    if (sum > best.strength) best = {lag, sum};
  }
  return best;
}

// The preview as the camera view drives it; it is ready at once and keeps what it was told.
class RecordPreview final : public SBCameraRecordPreview {
 public:
  void loadVocalyne(const std::shared_ptr<SBVocalyneAsset>&, SBCameraView&, std::function<void()> completion) override {
    ++loads;
    DispatchQueue::main().async(completion);
  }
  void prepareToRecordAtStartTime(double startTime, std::function<void()> completion) override {
    preparedAt = startTime;
    DispatchQueue::main().async(completion);
  }
  void setPlayerMasterClock(std::shared_ptr<MediaClock> clock) override { playerClock = std::move(clock); }
  void startRecordPreviewAfter(double, std::shared_ptr<const MediaClock>, const MediaTime& time, double itemTime,
                               std::function<void()>) override {
    referenceTime = time;
    metronomeStartTime = itemTime;
  }
  void stopRecordPreview() override { ++stops; }
  void updateRecordingClip(const std::shared_ptr<SBClipAsset>&) override {}

  int loads = 0;
  int stops = 0;
  double preparedAt = -1;
  double metronomeStartTime = -1;
  std::shared_ptr<MediaClock> playerClock;
  MediaTime referenceTime = MediaTime::invalid();
};

class SBCameraViewRecordingTest : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override {
    project = projecttest::freshClassicProject(takeLength);
    ASSERT_TRUE(project);
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setMetronomePlayOnRecord(true);
    settings.setMetronomeBPM(120);
    settings.setUseCountDownTimerForRecord(true);
    settings.setUseFasterRecordPath(false);
    settings.setInputMonitorOn(false);

    SBCameraView::setupAudioSession();
    session().setPreferredSampleRate(deviceRate, nullptr);
    session().setPreferredIOBufferDuration(1024 / deviceRate, nullptr);
    session().setActive(true, nullptr);
    device->feedSignal([start = device->currentTime()](int, long long frame, double rate) {
      return static_cast<float>(chirp(start + frame / rate));
    });
    platform::capture::CaptureDeviceDiscovery::setSource(platform::capture::CaptureDeviceDiscovery::Source::Synthetic);
    CaptureSession::setClockOffset(captureOffset);
    SBCameraView::reloadCameraResources();
  }
  void TearDown() override {
    const testsupport::CompletionFlag torn;
    view.teardownWithCompletionHandler([torn] { torn.set(); });
    torn.wait();
    CaptureSession::setClockOffset(0);
    SBAsset::reloadManagedObjectContext();
  }

  void load() {
    const testsupport::CompletionFlag ready;
    view.loadWithPreview(preview, cell(), [ready](bool done) { ready.set(done); });
    ASSERT_TRUE(ready.wait());
  }
  // The grid's second cell, top-left origin.
  QRectF cell() const { return project->clipAssetAtIndex(1)->frame(); }
  const CaptureSession& capture() const { return *view.captureSession(); }

  // Starts a take and runs the clock until the writers exist.
  void startTake() {
    view.startRecording();
    ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 1, 0.01, [&] { return view.isRecording(); }));
    ASSERT_TRUE(view.isRecording());
  }
  // Starts a take and runs the clock until `seconds` of it are recorded.
  void recordIntoTake(double seconds) {
    startTake();
    const double hostStart = takeStart() - captureOffset;
    ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 5, 0.01,
                                            [&] { return device->currentTime() >= hostStart + seconds; }));
  }
  // The take's start K on the capture clock, as the preview was told it (F + m).
  double takeStart() const {
    return preview->referenceTime.seconds() + 5 - preview->metronomeStartTime + captureOffset;
  }

  std::shared_ptr<SBVocalyneAsset> project;
  std::shared_ptr<RecordPreview> preview = std::make_shared<RecordPreview>();
  SBCameraView view;
};

TEST_F(SBCameraViewRecordingTest, AWholeTakeLinesUpBothFilesWithTheTakesStart) {
  load();
  bool ended = false;
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBCameraView::recordDidEndNotification, &view, nullptr, [&](const auto&) { ended = true; });
  startTake();
  EXPECT_DOUBLE_EQ(preview->preparedAt, 3.0) << "a bar of four beats at 120 bpm before 5 s";
  ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 16, 0.01, [&] { return ended; }));
  ASSERT_TRUE(ended);
  const testsupport::CompletionLog<std::optional<QVariantMap>> saved;
  view.saveRecordingWithCompletionHandler([saved](const auto& result) { saved.add(result); });
  ASSERT_TRUE(saved.waitForSize(1));
  const std::optional<QVariantMap> metadata = saved.last();
  ASSERT_TRUE(metadata);

  for (const QString& key : {SBRecordingMetadata::videoURLKey, SBRecordingMetadata::spotIDKey,
                             SBRecordingMetadata::useFasterRecordPathKey, SBRecordingMetadata::hasSkippedFrameKey,
                             SBRecordingMetadata::videoFrameDurationKey, SBRecordingMetadata::recordedVideoStartTimeKey,
                             SBRecordingMetadata::posterImageKey, SBRecordingMetadata::recordedAudioStartTimeKey,
                             SBRecordingMetadata::audioURLKey, SBRecordingMetadata::recordedStereoAudioKey,
                             SBRecordingMetadata::startTimeKey, SBRecordingMetadata::durationKey})
    EXPECT_TRUE(metadata->contains(key)) << key.toStdString();
  EXPECT_FALSE(metadata->contains(SBRecordingMetadata::capturedFrameMetaKey));
  EXPECT_EQ(metadata->value(SBRecordingMetadata::spotIDKey).toString(), project->clipAssetAtIndex(1)->spotID());
  const auto pending = project->recordingMetadata();
  ASSERT_TRUE(pending);
  EXPECT_TRUE(pending->contains(SBRecordingMetadata::capturedFrameMetaKey));
  EXPECT_FALSE(pending->contains(SBRecordingMetadata::posterImageKey));

  const QString videoPath = metadata->value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile();
  const QString audioPath = metadata->value(SBRecordingMetadata::audioURLKey).toUrl().toLocalFile();
  const auto video = testsupport::probeMediaFile(videoPath);
  const auto audio = testsupport::probeMediaFile(audioPath);
  ASSERT_TRUE(video.readable && video.stream(QStringLiteral("video")));
  ASSERT_TRUE(audio.readable && audio.stream(QStringLiteral("audio")));
  EXPECT_NEAR(video.duration, takeLength, 0.1);
  EXPECT_NEAR(metadata->value(SBRecordingMetadata::durationKey).toDouble(), video.duration, 0.05);

  // The camera file starts with the first frame at or after K + λ.
  const double latency = session().inputLatency() + session().outputLatency();
  const double firstDue = takeStart() + latency - captureOffset;
  const long long expectedFrame = static_cast<long long>(std::ceil(firstDue * 30 - 1e-6));
  platform::foundation::Error error;
  platform::media::ImageGenerator frames(platform::media::Asset::open(videoPath, &error));
  MediaTime actual;
  EXPECT_EQ(testsupport::syntheticFrameNumber(frames.copyImageAtTime(MediaTime::zero(), &actual, &error)),
            expectedFrame);

  // The microphone file at "recordedAudioStartTime" holds the sound of capture time K.
  const double audioStart =
      SBRecordingMetadata::timeOfValue(metadata->value(SBRecordingMetadata::recordedAudioStartTimeKey)).seconds();
  const ChirpMatch match = matchChirp(testsupport::readAudioFile(audioPath), audioStart, takeStart() - captureOffset);
  EXPECT_LE(std::abs(match.lag), 2) << "samples between where the file says the take starts and where it does";
  EXPECT_GT(match.strength, 0.25 * 24000 * 0.5 * 0.5) << "the chirp is there";
}

// Takes on the faster record path, one on a machine that keeps up and one on a machine too
// slow to composite in real time (the writer queue is held while the camera goes on):
// the saved take says whether its writer had to drop camera frames.
TEST_F(SBCameraViewRecordingTest, AFasterTakeSaysWhetherItsWriterSkippedFrames) {
  SBVocalyneSettings::sharedSettings().setUseFasterRecordPath(true);
  load();
  for (const bool fallsBehind : {false, true}) {
    SCOPED_TRACE(fallsBehind ? "behind" : "in time");
    bool ended = false;
    const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        SBCameraView::recordDidEndNotification, &view, nullptr, [&](const auto&) { ended = true; });
    startTake();
    std::promise<void> release;
    if (fallsBehind) SBVideoFrameWriter::writerQueue().async([busy = release.get_future().share()] { busy.wait(); });
    // In time, the writer composes what the camera gave before the camera goes on.
    for (int tenth = 0; tenth < 160 && !ended; ++tenth) {
      ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 0.1, 0.01, [&] { return ended; }));
      if (!fallsBehind) SBVideoFrameWriter::writerQueue().sync([] {});
    }
    ASSERT_TRUE(ended);
    release.set_value();
    const testsupport::CompletionLog<std::optional<QVariantMap>> saved;
    view.saveRecordingWithCompletionHandler([saved](const auto& result) { saved.add(result); });
    ASSERT_TRUE(saved.waitForSize(1));
    const std::optional<QVariantMap> metadata = saved.last();
    ASSERT_TRUE(metadata);
    EXPECT_TRUE(metadata->value(SBRecordingMetadata::useFasterRecordPathKey).toBool());
    EXPECT_EQ(metadata->value(SBRecordingMetadata::hasSkippedFrameKey).toInt(), fallsBehind ? 1 : 0);
  }
}

TEST_F(SBCameraViewRecordingTest, AbortDeletesBothFiles) {
  load();
  startTake();
  const QString videoPath = view.videoFrameWriter()->outputURL().toLocalFile();
  const QString audioPath = view.audioStreamWriter()->outputURL().toLocalFile();
  ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 4.5));
  view.stopRecording();
  EXPECT_FALSE(view.isRecording());
  EXPECT_TRUE(
      testsupport::runLoopUntil([&] { return !QFileInfo::exists(videoPath) && !QFileInfo::exists(audioPath); }));
  EXPECT_EQ(preview->stops, 1);
}

// The microphone window opens two IO buffers before K, the camera's only at K + λ:
// a take saved in between has sound but no picture. Neither file may stay behind.
TEST_F(SBCameraViewRecordingTest, ASaveThatFailsLeavesNeitherFile) {
  load();
  startTake();
  const double hostStart = takeStart() - captureOffset;
  ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 5, 0.005,
                                          [&] { return device->currentTime() >= hostStart - 0.01; }));
  const QString videoPath = view.videoFrameWriter()->outputURL().toLocalFile();
  const QString audioPath = view.audioStreamWriter()->outputURL().toLocalFile();
  const testsupport::CompletionLog<std::optional<QVariantMap>> saved;
  view.saveRecordingWithCompletionHandler([saved](const auto& result) { saved.add(result); });
  ASSERT_TRUE(saved.waitForSize(1));
  const std::optional<QVariantMap> metadata = saved.last();
  EXPECT_FALSE(metadata);
  EXPECT_FALSE(QFileInfo::exists(videoPath));
  EXPECT_FALSE(QFileInfo::exists(audioPath));
  EXPECT_FALSE(project->recordingMetadata());
}

// A power cut just after the take is stored as pending must find both its files whole.
TEST_F(SBCameraViewRecordingTest, BothFilesOfATakeAreOnDiskBeforeTheSaveThatStoresItAsPending) {
  const testsupport::FileSyncLog syncs;
  load();
  recordIntoTake(1);
  std::optional<QVariantMap> pendingAtSave;
  bool videoOnDisk = false, audioOnDisk = false;
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      platform::store::ObjectContext::didSaveNotification, nullptr, nullptr, [&](const auto&) {
        if (pendingAtSave || !(pendingAtSave = project->recordingMetadata())) return;
        videoOnDisk = syncs.isOnDisk(pendingAtSave->value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile());
        audioOnDisk = syncs.isOnDisk(pendingAtSave->value(SBRecordingMetadata::audioURLKey).toUrl().toLocalFile());
      });
  const testsupport::CompletionLog<std::optional<QVariantMap>> saved;
  view.saveRecordingWithCompletionHandler([saved](const auto& result) { saved.add(result); });
  ASSERT_TRUE(saved.waitForSize(1));
  ASSERT_TRUE(saved.last());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return pendingAtSave.has_value(); }));
  EXPECT_TRUE(videoOnDisk);
  EXPECT_TRUE(audioOnDisk);
}

// A disk that fails to sync a take's files, or their folder once they are named, as the
// take is saved: the files hold the take under their own names already, so it is kept
// and handed to the editor, the doubt about it logged.
TEST_F(SBCameraViewRecordingTest, ATakeWhoseFilesOrFolderCannotBeSyncedIsKept) {
  load();
  for (const bool filesFail : {false, true}) {
    SCOPED_TRACE(filesFail ? "its files" : "their folder");
    recordIntoTake(1);
    const testsupport::LogCapture log;
    std::optional<testsupport::FailingFolderSync> failingFolder;
    std::optional<testsupport::FailingFileSync> failingFiles;
    if (filesFail) {
      failingFiles.emplace(QStringList{".mov", ".m4a"}, EIO);
    } else {
      failingFolder.emplace(EIO);
    }
    const testsupport::CompletionLog<std::optional<QVariantMap>> saved;
    view.saveRecordingWithCompletionHandler([saved](const auto& result) { saved.add(result); });
    ASSERT_TRUE(saved.waitForSize(1));
    const std::optional<QVariantMap> metadata = saved.last();
    ASSERT_TRUE(metadata);
    EXPECT_TRUE(project->recordingMetadata()) << "stored as pending";
    EXPECT_FALSE(filesFail ? failingFiles->failures().isEmpty() : failingFolder->failures() == 0);

    for (const QString& key : {SBRecordingMetadata::videoURLKey, SBRecordingMetadata::audioURLKey}) {
      const QString path = metadata->value(key).toUrl().toLocalFile();
      SCOPED_TRACE(path.toStdString());
      const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
      EXPECT_TRUE(probed.readable);
      EXPECT_GT(probed.duration, 0.9);
      EXPECT_TRUE(log.logged(path + " may not survive a power cut"));
    }
    // Unsynced, the microphone file stays as it was written, its encoder's priming first.
    const double audioStart =
        SBRecordingMetadata::timeOfValue(metadata->value(SBRecordingMetadata::recordedAudioStartTimeKey)).seconds();
    const ChirpMatch match =
        matchChirp(testsupport::readAudioFile(metadata->value(SBRecordingMetadata::audioURLKey).toUrl().toLocalFile()),
                   audioStart, takeStart() - captureOffset);
    EXPECT_LE(std::abs(match.lag), 2) << "samples between where the take says it starts and where it does";
    project->setRecordingMetadata(std::nullopt);
  }
}

// A busy machine: the capture queue falls behind and the take stops with half a
// second of frames still waiting there. They are part of the take: the written
// video ends with the picture the camera took as the take stopped.
TEST_F(SBCameraViewRecordingTest, FramesStillOnTheCaptureQueueAtTheStopAreWritten) {
  load();
  startTake();
  const double hostStart = takeStart() - captureOffset;
  ASSERT_TRUE(
      testsupport::advanceCapture(*device, capture(), 5, 0.01, [&] { return device->currentTime() >= hostStart + 2; }));
  std::promise<void> release;
  SBCameraView::videoCaptureQueue().async([busy = release.get_future().share()] { busy.wait(); });
  const auto& output = *SBCameraView::cameraResources()->videoDataOutput();
  for (int step = 0; step < 50; ++step) device->advance(0.01);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return output.pendingCount() >= 14; }));
  const double stoppedAt = device->currentTime();
  const testsupport::CompletionLog<std::optional<QVariantMap>> saved;
  view.saveRecordingWithCompletionHandler([saved](const auto& result) { saved.add(result); });
  release.set_value();
  ASSERT_TRUE(saved.waitForSize(1));
  const std::optional<QVariantMap> metadata = saved.last();
  ASSERT_TRUE(metadata);

  const QString videoPath = metadata->value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile();
  const double duration = metadata->value(SBRecordingMetadata::durationKey).toDouble();
  platform::foundation::Error error;
  platform::media::ImageGenerator frames(platform::media::Asset::open(videoPath, &error));
  MediaTime shown;
  const QImage last = frames.copyImageAtTime(MediaTime::withSeconds(duration - 0.01, 600), &shown, &error);
  ASSERT_FALSE(last.isNull()) << error.description().toStdString();
  EXPECT_GE(testsupport::syntheticFrameNumber(last), static_cast<long long>(stoppedAt * 30) - 2);
  EXPECT_NEAR(duration, stoppedAt - hostStart, 0.1) << "the take runs to the stop";
}

// On a busy machine the camera's first frame of a take can come well after the
// take's first instant. It keeps its own time: every picture of the written video
// shows what the camera saw at that instant of the take.
TEST_F(SBCameraViewRecordingTest, ALateFirstFrameKeepsItsOwnTime) {
  load();
  startTake();
  const double latency = session().inputLatency() + session().outputLatency();
  const double firstInstant = takeStart() - captureOffset + latency;
  auto& camera = SBCameraView::cameraResources()->videoDataOutput()->connection();
  camera.setEnabled(false);
  ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 5, 0.01,
                                          [&] { return device->currentTime() >= firstInstant + 0.5; }));
  camera.setEnabled(true);
  ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 5, 0.01,
                                          [&] { return device->currentTime() >= firstInstant + 3; }));
  const testsupport::CompletionLog<std::optional<QVariantMap>> saved;
  view.saveRecordingWithCompletionHandler([saved](const auto& result) { saved.add(result); });
  ASSERT_TRUE(saved.waitForSize(1));
  const std::optional<QVariantMap> metadata = saved.last();
  ASSERT_TRUE(metadata);

  const QString videoPath = metadata->value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile();
  const double takeOrigin =
      SBRecordingMetadata::timeOfValue(metadata->value(SBRecordingMetadata::recordedVideoStartTimeKey)).seconds();
  platform::foundation::Error error;
  platform::media::ImageGenerator frames(platform::media::Asset::open(videoPath, &error));
  for (const double instant : {0.6, 1.0, 2.0, 2.9}) {
    MediaTime shown;
    const QImage picture = frames.copyImageAtTime(MediaTime::withSeconds(takeOrigin + instant, 600), &shown, &error);
    ASSERT_FALSE(picture.isNull()) << instant << ": " << error.description().toStdString();
    EXPECT_NEAR(testsupport::syntheticFrameNumber(picture), (firstInstant + instant) * 30, 1.01) << instant;
  }
  EXPECT_NEAR(metadata->value(SBRecordingMetadata::durationKey).toDouble(), 3, 0.1) << "the take's whole length";
}

TEST_F(SBCameraViewRecordingTest, ReloadedViewStillReportsSessionErrors) {
  int errors = 0;
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBCameraView::sessionErrorNotification, &view, nullptr, [&](const auto&) { ++errors; });
  const auto fail = [&] {
    view.captureSession()->reportRuntimeError(platform::foundation::Error::make(QStringLiteral("test"), 1, {}));
    testsupport::runLoopFor(0.05);
  };
  load();
  fail();
  EXPECT_EQ(errors, 1);
  const testsupport::CompletionFlag torn;
  view.teardownWithCompletionHandler([torn] { torn.set(); });
  ASSERT_TRUE(torn.wait());
  fail();
  EXPECT_EQ(errors, 1) << "a torn-down view reports nothing";
  load();
  fail();
  EXPECT_EQ(errors, 2) << "loaded again, it reports again";
}

TEST_F(SBCameraViewRecordingTest, LoadWaitsForTheEditorsTapsToGo) {
  SBAudioTapProcessor::tapCounterPlus();
  SBAudioTapProcessor::tapCounterPlus();
  const testsupport::CompletionFlag ready;
  view.loadWithPreview(preview, cell(), [ready](bool done) { ready.set(done); });
  testsupport::runLoopFor(0.1);
  EXPECT_FALSE(ready.isSet());
  EXPECT_FALSE(view.captureSession()->isRunning());
  SBAudioTapProcessor::tapCounterMinus();
  SBAudioTapProcessor::tapCounterMinus();
  ASSERT_TRUE(ready.wait());
  testsupport::runLoopFor(0.1);
  EXPECT_EQ(preview->loads, 1);
  EXPECT_TRUE(view.captureSession()->isRunning());
}

// Runs the main queue until everything queued so far, and what that queues in turn, has run.
void drainMainQueue() {
  for (int round = 0; round < 3; ++round) {
    const testsupport::CompletionFlag reached;
    DispatchQueue::main().async([reached] { reached.set(); });
    ASSERT_TRUE(reached.wait());
  }
}

TEST_F(SBCameraViewRecordingTest, AViewDestroyedWithWorkStillQueuedIsLeftAlone) {
  auto loading = std::make_unique<SBCameraView>();
  const testsupport::CompletionFlag ready;
  loading->loadWithPreview(preview, cell(), [ready](bool done) { ready.set(done); });
  loading.reset();
  drainMainQueue();
  EXPECT_FALSE(ready.isSet()) << "a view that is gone finishes no load";
  EXPECT_EQ(preview->loads, 0);

  auto tearing = std::make_unique<SBCameraView>();
  const testsupport::CompletionFlag loaded;
  tearing->loadWithPreview(preview, cell(), [loaded](bool done) { loaded.set(done); });
  ASSERT_TRUE(loaded.wait());
  const testsupport::CompletionFlag torn;
  tearing->teardownWithCompletionHandler([torn] { torn.set(); });
  tearing.reset();
  EXPECT_TRUE(torn.wait()) << "the teardown still reports it is done";
}

TEST_F(SBCameraViewRecordingTest, TheViewShowsTheLiveCameraOnceLoaded) {
  view.setFrame(QRectF(0, 0, 320, 180));
  load();
  platform::ui::Animator::shared().finishAll();
  EXPECT_FALSE(view.loadingCameraView().isAnimating()) << "the spinner stops when the camera is ready";
  const QSize picture = view.activeDevice()->activeFormat().dimensions;
  view.setFrame(QRectF(QPointF(), QSizeF(picture) / 4));

  const long long first = testsupport::syntheticFrameNumber(platform::ui::Renderer::image(view));
  ASSERT_GE(first, 0);
  ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 2.0));
  EXPECT_NEAR(testsupport::syntheticFrameNumber(platform::ui::Renderer::image(view)) - first, 60, 1);
}

TEST_F(SBCameraViewRecordingTest, TheMicrophoneOnTheCamerasSideRecords) {
  auto builtIn = testsupport::port(platform::audio::AudioPortType::BuiltInMic, QStringLiteral("Built-In Microphone"));
  builtIn.dataSources = {{QStringLiteral("1"), QStringLiteral("Bottom")},
                         {QStringLiteral("2"), QStringLiteral("Front")},
                         {QStringLiteral("3"), QStringLiteral("Back")}};
  device->setAvailableInputs({builtIn});
  load();
  ASSERT_FALSE(view.isFrontCamera());
  ASSERT_TRUE(session().inputDataSource());
  EXPECT_EQ(session().inputDataSource()->dataSourceName, QStringLiteral("Back"));
  view.setFrontCamera(true);
  EXPECT_EQ(session().inputDataSource()->dataSourceName, QStringLiteral("Front"));
  view.setFrontCamera(false);
  EXPECT_EQ(session().inputDataSource()->dataSourceName, QStringLiteral("Back"));
}

// The program ended by force while a take was recorded, and as it was saved: a child
// process records a 440 Hz tone (or the chirp) into the second cell on the faster record
// path and is killed in the middle of the take, or as the take is handed on and before
// the save that would keep it waiting, on a disk that syncs its files or on one that
// cannot. The next start offers the take back in its cell, whole as far as it was recorded.
const char* const runEndVariable = "VOCALYNE_TEST_RUN_END";
const char* const parentDataVariable = "VOCALYNE_TEST_PARENT_DATA";
const char* const unsyncedVariable = "VOCALYNE_TEST_UNSYNCED";  // set: no file of the take can be synced
const char* const chirpVariable = "VOCALYNE_TEST_CHIRP";        // set: the microphone sounds the chirp
const char* const secondsVariable = "VOCALYNE_TEST_SECONDS";    // how long the take runs until the end, when set
constexpr double tone = 440;
constexpr double recordedSeconds = 3;

// What the child's save handed on ("recorded", SBPendingTake::recordedPart) and where
// its take started on the host clock ("takeStart").
// In the data folder both halves share.
QString handedOnPath() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/handed-on.json"; }

void writeHandedOn(const QVariantMap& recorded, double takeStart) {
  QFile handedOn(handedOnPath());
  if (!handedOn.open(QIODevice::WriteOnly)) return;
  handedOn.write(SBPendingTake::toText({{"recorded", recorded}, {"takeStart", takeStart}}));
}

// Whether the journal has what the take whose camera file is `picture` says of itself.
bool isDescribed(const QUrl& picture) {
  const auto entries = SBMediaJournal::entries(QFileInfo(picture.toLocalFile()).absolutePath());
  return std::any_of(entries.cbegin(), entries.cend(), [&picture](const SBMediaJournal::Entry& entry) {
    return entry.name == picture.fileName() && !entry.recorded.isEmpty();
  });
}

// The recording half; its projects go to the data folder of the test that runs it.
class DISABLED_SBCameraViewEndedRunChild : public SBCameraViewRecordingTest {
 protected:
  void SetUp() override {
    qputenv("XDG_DATA_HOME", qgetenv(parentDataVariable));
    SBCameraViewRecordingTest::SetUp();
  }
};

TEST_F(DISABLED_SBCameraViewEndedRunChild, RecordsATakeUntilTheRunEnds) {
  SBVocalyneSettings::sharedSettings().setUseFasterRecordPath(true);
  if (!qEnvironmentVariableIsSet(chirpVariable)) {
    device->feedSignal([](int, long long frame, double rate) {
      return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * tone * frame / rate));
    });
  }
  std::optional<testsupport::FailingFileSync> unsynced;
  if (qEnvironmentVariableIsSet(unsyncedVariable)) unsynced.emplace(QStringList{".mov", ".m4a"}, EIO);
  load();
  startTake();
  // The writer keeps up with the camera, as on a machine fast enough for the faster path.
  const double hostStart = takeStart() - captureOffset;
  const double seconds =
      qEnvironmentVariableIsSet(secondsVariable) ? qgetenv(secondsVariable).toDouble() : recordedSeconds;
  while (device->currentTime() < hostStart + seconds) {
    ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 0.1));
    SBVideoFrameWriter::writerQueue().sync([] {});
  }
  if (qgetenv(runEndVariable) == "in the take") {
    // What the camera and the microphone gave so far reaches the files, as it would
    // have by the time the run ended.
    SBVideoFrameWriter::writerQueue().sync([] {});
    SBAudioStreamWriter::writerQueue().sync([] {});
    // And what the take said of itself once both files began reaches the journal.
    const QUrl picture = view.videoFrameWriter()->outputURL();
    ASSERT_TRUE(testsupport::runLoopUntil([&picture] { return isDescribed(picture); }));
    writeHandedOn({}, hostStart);
    std::raise(SIGKILL);
  }
  view.saveRecordingWithCompletionHandler([hostStart](const std::optional<QVariantMap>& metadata) {
    if (metadata) writeHandedOn(SBPendingTake::recordedPart(*metadata), hostStart);
    std::raise(SIGKILL);
  });
  testsupport::runLoopUntil([] { return false; });
  ADD_FAILURE() << "the take was never handed on";
}

class SBCameraViewEndedRunTest : public projecttest::ProjectTest {
 protected:
  // Runs the child until the run ends as `variables` say; answers the take the next start offers.
  std::optional<QVariantMap> offeredTake(QProcessEnvironment variables) {
    SBVocalyneAsset::discardExistingProject();
    variables.insert(parentDataVariable, qgetenv("XDG_DATA_HOME"));
    EXPECT_TRUE(testsupport::runChildTest("DISABLED_SBCameraViewEndedRunChild.*", variables,
                                          home.path() + "/recording-child.log"))
        << "the run did not end by force";
    SBAsset::reloadManagedObjectContext();
    // Whatever the run that wrote them did, the files are on disk before a save names them.
    const testsupport::FileSyncLog syncs;
    QStringList namedUnsynced;
    const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        platform::store::ObjectContext::didSaveNotification, nullptr, nullptr, [&](const auto&) {
          for (const auto& record : SBAsset::managedObjectContext().fetchAll(SBAsset::vocalyneEntityName)) {
            const auto project = std::dynamic_pointer_cast<SBVocalyneAsset>(record);
            const auto take = project ? project->recordingMetadata() : std::nullopt;
            for (const QString& key : {SBVocalyneAsset::videoURLKey, SBVocalyneAsset::audioURLKey}) {
              const QString path = take ? take->value(key).toUrl().toLocalFile() : QString();
              if (!path.isEmpty() && !syncs.isOnDisk(path)) namedUnsynced << path;
            }
          }
        });
    EXPECT_EQ(SBProjectLeftovers::sweep().offeredTakes, 1);
    EXPECT_TRUE(namedUnsynced.isEmpty()) << "named before they were on disk: "
                                         << namedUnsynced.join(", ").toStdString();
    const auto project = relaunch();
    if (!project) return std::nullopt;
    const auto take = project->recordingMetadata();
    if (take) {
      EXPECT_EQ(take->value(SBVocalyneAsset::spotIDKey).toString(), project->clipAssetAtIndex(1)->spotID());
    }
    return take;
  }
};

TEST_F(SBCameraViewEndedRunTest, ATakeTheRunEndedBeforeSavingWaitsAgainInItsCell) {
  struct Case {
    const char* end;
    bool unsynced;
    // Of the picture and the sound kept: all of it once handed on; in the take, all but
    // the last second at most, which the writers had not put in the file yet.
    double minimumSeconds;
  };
  for (const Case c :
       {Case{"in the take", false, recordedSeconds - 1.05}, Case{"as it is handed on", false, recordedSeconds - 0.1},
        Case{"as it is handed on", true, recordedSeconds - 0.1}}) {
    SCOPED_TRACE(std::string(c.end) + (c.unsynced ? ", its files unsynced" : ""));
    QProcessEnvironment variables;
    variables.insert(runEndVariable, c.end);
    if (c.unsynced) variables.insert(unsyncedVariable, "1");
    const auto take = offeredTake(variables);
    ASSERT_TRUE(take);
    EXPECT_TRUE(take->value(SBVocalyneAsset::useFasterRecordPathKey).toBool());
    const auto picture = testsupport::probeMediaFile(take->value(SBVocalyneAsset::videoURLKey).toUrl().toLocalFile());
    ASSERT_TRUE(picture.readable && picture.stream(QStringLiteral("video")));
    EXPECT_GE(picture.duration, c.minimumSeconds);
    EXPECT_LE(picture.duration, recordedSeconds + 0.1);
    EXPECT_NEAR(take->value(SBVocalyneAsset::durationKey).toDouble(), picture.duration, 0.05);
    const auto heard = testsupport::readAudioFile(take->value(SBVocalyneAsset::audioURLKey).toUrl().toLocalFile());
    const double heardSeconds = heard.signal.frames() / heard.sampleRate;
    EXPECT_GE(heardSeconds, c.minimumSeconds);
    EXPECT_LE(heardSeconds, recordedSeconds + 0.5);
    EXPECT_NEAR(testsupport::toneFrequency(heard), tone, 2);
  }
}

// Runs killed at several points of a take: each file keeps what its writer had put in
// whole fragments, and the sound at least as much as the picture, which the take
// offered back lasts, so that it never ends in silence.
TEST_F(SBCameraViewEndedRunTest, ATakeCutByAKillKeepsAsMuchSoundAsPicture) {
  for (const double killedAt : {2.3, 2.7, 3.2, 3.6}) {
    SCOPED_TRACE(killedAt);
    QProcessEnvironment variables;
    variables.insert(runEndVariable, "in the take");
    variables.insert(secondsVariable, QString::number(killedAt));
    const auto take = offeredTake(variables);
    ASSERT_TRUE(take);
    const double picture =
        testsupport::probeMediaFile(take->value(SBVocalyneAsset::videoURLKey).toUrl().toLocalFile()).duration;
    const auto heard = testsupport::readAudioFile(take->value(SBVocalyneAsset::audioURLKey).toUrl().toLocalFile());
    const double sound = heard.signal.frames() / heard.sampleRate;
    EXPECT_GE(sound, picture - 1.0 / 30) << "picture " << picture << " s";
    EXPECT_GE(sound, killedAt - 1.05);
    EXPECT_LE(sound, killedAt + 0.05);
    // The camera's encoder holds some frames besides the fragment being written.
    EXPECT_GE(picture, killedAt - 1.6);
  }
}

// A take whose start lies tens of milliseconds into its microphone file, its run ended
// in the middle of the take or as it was handed on: offered back, it says where in its
// microphone file the take starts (all its save said of it, when it was handed on), and
// the take's sound starts there.
TEST_F(SBCameraViewEndedRunTest, AnOfferedTakeSaysWhatItsSaveSaidAndItsSoundStartsWithIt) {
  for (const char* end : {"in the take", "as it is handed on"}) {
    SCOPED_TRACE(end);
    QProcessEnvironment variables;
    variables.insert(runEndVariable, end);
    variables.insert(chirpVariable, "1");
    const auto take = offeredTake(variables);
    ASSERT_TRUE(take);
    QFile handedOnFile(handedOnPath());
    ASSERT_TRUE(handedOnFile.open(QIODevice::ReadOnly));
    const QVariantMap handedOn = SBPendingTake::fromText(handedOnFile.readAll());
    const QVariantMap said = handedOn.value("recorded").toMap();
    if (!said.isEmpty()) {
      EXPECT_EQ(QString::fromUtf8(SBPendingTake::toText(SBPendingTake::recordedPart(*take))),
                QString::fromUtf8(SBPendingTake::toText(said)));
    }
    for (const QString& key :
         {SBRecordingMetadata::recordedAudioStartTimeKey, SBRecordingMetadata::recordedVideoStartTimeKey,
          SBRecordingMetadata::recordedStereoAudioKey, SBRecordingMetadata::videoFrameDurationKey,
          SBRecordingMetadata::hasSkippedFrameKey})
      EXPECT_TRUE(take->contains(key)) << key.toStdString();
    // A take cut short says nothing of how the other cells kept time over it: its accept draws them again.
    EXPECT_EQ(take->contains(SBRecordingMetadata::otherCellsTimingKey), !said.isEmpty());

    const double audioStart =
        SBRecordingMetadata::timeOfValue(take->value(SBRecordingMetadata::recordedAudioStartTimeKey)).seconds();
    EXPECT_GT(audioStart, 0.01) << "the take starts tens of milliseconds into its microphone file";
    const ChirpMatch match =
        matchChirp(testsupport::readAudioFile(take->value(SBVocalyneAsset::audioURLKey).toUrl().toLocalFile()),
                   audioStart, handedOn.value("takeStart").toDouble());
    EXPECT_LE(std::abs(match.lag), 48) << "samples between where the take says it starts and where it does";
    EXPECT_GT(match.strength, 0.25 * 24000 * 0.5 * 0.5) << "the chirp is there";
  }
}

}  // namespace
