// A take recorded on the faster record path beside a take trimmed short in another cell,
// the camera screen playing the project for real on the synthetic camera's virtual clock:
// the accepted composite shows the trimmed cell dark after the trim's end, whether the
// camera screen's playback of the other cells kept up or was held up.
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/SyntheticCamera.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/MediaClock.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBOtherCellsTiming.h"
#include "studio/render/SBCompositeCells.h"
#include "tests/studio/preview/CameraWithRecordPreview.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/SyntheticCapture.h"

#include <QPainter>

using namespace rendertest;

namespace fasttaketest {

constexpr double projectSeconds = 4;
constexpr int longSpot = 0, trimmedSpot = 1, recordedSpot = 3;
constexpr double trimEnd = 2;  // of the take in `trimmedSpot`
// When the camera screen's playback stops for a while: across the trim's end.
constexpr double heldFrom = 1.6, heldSeconds = 1.2;
const QColor longColour(Qt::green), trimmedColour(Qt::blue), cameraColour(Qt::red);

struct Load {
  const char* name;
  bool playbackHeld;
};

class SBCameraScreenFastTakeTest : public RenderTest, public testing::WithParamInterface<Load> {
 protected:
  SBCameraScreenFastTakeTest() { platform::audio::AudioSession::setDevice(device); }

  void SetUp() override {
    RenderTest::SetUp();
    project->setOriginalDuration(projectSeconds);
    writeEarlierTakes();
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setUseFasterRecordPath(true);
    settings.setMetronomePlayOnRecord(false);
    settings.setUseCountDownTimerForRecord(false);
    settings.setInputMonitorOn(false);
    platform::capture::SyntheticCamera::setPlainColour(cameraColour);
    SBCameraView::setupAudioSession();
    platform::audio::AudioSession::sharedInstance().setActive(true, nullptr);
    std::tie(camera, preview) = previewtest::openCameraWithRecordPreview(project->dimension());
  }
  void TearDown() override {
    previewtest::closeCameraWithRecordPreview({camera, preview});
    platform::capture::SyntheticCamera::setPlainColour(QColor());
    RenderTest::TearDown();
  }

  // A take to the project's end in one cell, one trimmed short in another, and their
  // composite as the merges made it: the trimmed cell black after the trim's end.
  void writeEarlierTakes() {
    const QList<std::pair<int, double>> takes{{longSpot, projectSeconds}, {trimmedSpot, trimEnd}};
    SBCompositeCells cells = SBCompositeCells::black({"0", "1", "2", "3"});
    for (const auto& [spot, end] : takes) {
      const auto clip = project->clipAssetAtIndex(spot);
      clip->setAudioURL(writeMicrophone(QStringLiteral("cell%1.m4a").arg(spot), end));
      clip->setDuration(end);
      cells = cells.withTake(QString::number(spot), MediaTime::withSeconds(end, 600));
    }
    const QUrl composite = project->generateNewVideoURL();
    writeAsTheCameraDoes(
        composite.toLocalFile(), projectSeconds, projectSize(),
        [this](QImage& frame, int i) {
          frame.fill(Qt::black);
          QPainter painter(&frame);
          painter.fillRect(cellPixels(longSpot), longColour);
          if (i / 30.0 < trimEnd) painter.fillRect(cellPixels(trimmedSpot), trimmedColour);
        },
        {}, cells.tags(project->identifier()));
    project->setVideoURL(composite);
    project->setDuration(projectSeconds);
    settle();
  }

  const platform::capture::CaptureSession& capture() const { return *camera->captureSession(); }

  // Runs the clock on, the camera and the writer in step with it.
  void advance(double seconds, const bool& ended) {
    for (int tenth = 0; tenth < std::lround(seconds * 10) && !ended; ++tenth) {
      ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 0.1, 0.01, [&] { return ended; }));
      // The writer keeps up: only the playback may fall behind.
      SBVideoFrameWriter::writerQueue().sync([] {});
    }
  }
  // The preview's player stops for `seconds` while the camera goes on, as one starved of
  // the processor does, then plays on where the clock says it should be by then.
  void holdThePlayback(double seconds, const bool& ended) {
    const auto& player = preview->player();
    const MediaTime heldAt = player->currentTime();
    const double clockAtHold = player->masterClock()->currentTime();
    player->pause();
    ASSERT_NO_FATAL_FAILURE(advance(seconds, ended));
    const double resumeAt = player->masterClock()->currentTime() + 0.02;
    player->setRate(1.0, heldAt + MediaTime::withSeconds(resumeAt - clockAtHold, MediaTime::nanosecondScale), resumeAt);
  }

  // Records a take into `recordedSpot` to its end and saves it.
  std::optional<QVariantMap> recordTake(bool playbackHeld) {
    std::optional<QVariantMap> metadata;
    [&] {
      const testsupport::CompletionFlag loaded;
      camera->loadWithPreview(preview, project->clipAssetAtIndex(recordedSpot)->frame(),
                              [loaded](bool done) { loaded.set(done); });
      ASSERT_TRUE(loaded.wait());
      bool ended = false;
      const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
          SBCameraView::recordDidEndNotification, camera.get(), nullptr, [&](const auto&) { ended = true; });
      camera->startRecording();
      ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 3, 0.01, [&] { return camera->isRecording(); }));
      const auto writer = camera->videoFrameWriter();
      ASSERT_TRUE(writer);
      const auto projectTime = [&] {
        return (capture().masterClock()->time() - writer->referenceClockTime()).seconds();
      };
      bool held = false;
      while (!ended && projectTime() < projectSeconds + 2) {
        if (playbackHeld && !held && projectTime() >= heldFrom) {
          ASSERT_NO_FATAL_FAILURE(holdThePlayback(heldSeconds, ended));
          held = true;
        }
        ASSERT_NO_FATAL_FAILURE(advance(0.1, ended));
      }
      ASSERT_TRUE(ended);
      ASSERT_EQ(held, playbackHeld);
      const testsupport::CompletionLog<std::optional<QVariantMap>> saved;
      camera->saveRecordingWithCompletionHandler([saved](const auto& result) { saved.add(result); });
      ASSERT_TRUE(saved.waitForSize(1));
      metadata = saved.last();
    }();
    return metadata;
  }

  std::shared_ptr<platform::audio::NullAudioDevice> device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  std::shared_ptr<SBCameraView> camera;
  std::shared_ptr<SBVideoPreviewView> preview;
};

TEST_P(SBCameraScreenFastTakeTest, TheTrimmedTakeIsDarkAfterItsEndInTheAcceptedComposite) {
  const bool held = GetParam().playbackHeld;
  std::optional<QVariantMap> metadata = recordTake(held);
  ASSERT_TRUE(metadata);
  ASSERT_TRUE(metadata->value(SBRecordingMetadata::useFasterRecordPathKey).toBool());
  const auto timing = SBOtherCellsTiming::fromDictionary(metadata->value(SBRecordingMetadata::otherCellsTimingKey));
  ASSERT_TRUE(timing) << "the take says how its other cells kept time";
  const QString cameraFile = metadata->value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile();
  if (held) {
    EXPECT_FALSE(timing->keptTimeUntil(trimEnd + 0.1));
    EXPECT_GT(timing->longestOffset(), 0.5);
    EXPECT_TRUE(testsupport::closeTo(colourAt(cameraFile, trimEnd + 0.4, cellPoint(trimmedSpot)), trimmedColour, 40))
        << "the camera file holds the trimmed take past its end";
  } else {
    EXPECT_TRUE(timing->keptTimeUntil(projectSeconds + 1)) << "out of time from " << timing->offFrom().value_or(-1);
  }

  metadata->insert(SBVocalyneAssetMerge::gridTimeRangeKey,
                   platform::media::dictionaryFromTimeRange(seconds(0, projectSeconds)));
  testsupport::LogCapture log;
  const MergeResult result = merge(*metadata, 120);
  ASSERT_FALSE(result.error) << result.message.toStdString();
  EXPECT_EQ(log.logged(QStringLiteral("the camera file cut to")), !held) << log.messages().join('\n').toStdString();
  EXPECT_EQ(log.logged(QStringLiteral("out of time")), held);

  const QString composite = project->videoURL().toLocalFile();
  const auto asset = platform::media::Asset::open(composite, nullptr);
  ASSERT_TRUE(asset);
  platform::media::ImageGenerator frames(asset);
  int darkFramesChecked = 0;
  for (const double time : testsupport::probeFrameTimes(composite)) {
    if (time <= trimEnd || time > trimEnd + heldSeconds) continue;
    MediaTime shown;
    const QImage frame = frames.copyImageAtTime(MediaTime::withSeconds(time, 600), &shown, nullptr);
    ASSERT_FALSE(frame.isNull()) << time;
    EXPECT_NEAR(shown.seconds(), time, 0.002);
    const QPointF at = cellPoint(trimmedSpot);
    const QColor trimmedCell = frame.pixelColor(int(at.x() * (frame.width() - 1)), int(at.y() * (frame.height() - 1)));
    EXPECT_TRUE(testsupport::closeTo(trimmedCell, Qt::black, 40))
        << "the trimmed cell at " << shown.seconds() << " s shows " << trimmedCell.name().toStdString();
    ++darkFramesChecked;
  }
  EXPECT_GE(darkFramesChecked, int(heldSeconds * 30) - 1);
  EXPECT_TRUE(testsupport::closeTo(colourAt(composite, trimEnd - 0.2, cellPoint(trimmedSpot)), trimmedColour, 40));
  EXPECT_TRUE(testsupport::closeTo(colourAt(composite, trimEnd + 0.4, cellPoint(longSpot)), longColour, 40));
  EXPECT_TRUE(testsupport::closeTo(colourAt(composite, trimEnd + 0.4, cellPoint(recordedSpot)), cameraColour, 40));
}

INSTANTIATE_TEST_SUITE_P(Load, SBCameraScreenFastTakeTest,
                         testing::Values(Load{"KeptUp", false}, Load{"PlaybackHeld", true}),
                         [](const testing::TestParamInfo<Load>& info) { return std::string(info.param.name); });

}  // namespace fasttaketest
