#pragma once

// Takes recorded on the faster record path, the camera screen playing the project for real
// on the synthetic camera's virtual clock, for tests that accept them into the project.

#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/SyntheticCamera.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaClock.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/recording/SBCameraView.h"
#include "tests/studio/preview/CameraWithRecordPreview.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/SyntheticCapture.h"

#include <functional>

namespace previewtest {

class FastTakeRecordingTest : public rendertest::RenderTest {
 protected:
  // Called every tenth of a second of a take with how far into the project it is; may hold
  // the playback.
  using WhilePlaying = std::function<void(double projectTime, const bool& ended)>;

  FastTakeRecordingTest() { platform::audio::AudioSession::setDevice(device); }

  void SetUp() override {
    RenderTest::SetUp();
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setUseFasterRecordPath(true);
    settings.setMetronomePlayOnRecord(false);
    settings.setUseCountDownTimerForRecord(false);
    settings.setInputMonitorOn(false);
    SBCameraView::setupAudioSession();
    platform::audio::AudioSession::sharedInstance().setActive(true, nullptr);
    std::tie(camera, preview) = openCameraWithRecordPreview(project->dimension());
  }
  void TearDown() override {
    closeCameraWithRecordPreview({camera, preview});
    platform::capture::SyntheticCamera::setPlainColour(QColor());
    RenderTest::TearDown();
  }

  const platform::capture::CaptureSession& capture() const { return *camera->captureSession(); }

  // Runs the clock on, the camera and the writer in step with it.
  void advance(double seconds, const bool& ended, double step = 0.1) {
    for (int steps = 0; steps < std::lround(seconds / step) && !ended; ++steps) {
      ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), step, 0.01, [&] { return ended; }));
      // The writer keeps up: only the playback may fall behind.
      SBVideoFrameWriter::writerQueue().sync([] {});
    }
  }
  // The preview's player stops for `seconds` while the camera goes on, as one starved of
  // the processor does, then plays on where the clock says it should be by then.
  void holdThePlayback(double seconds, const bool& ended) {
    const auto& player = preview->player();
    const platform::media::MediaTime heldAt = player->currentTime();
    const double clockAtHold = player->masterClock()->currentTime();
    player->pause();
    ASSERT_NO_FATAL_FAILURE(advance(seconds, ended, std::min(seconds, 0.1)));
    const double resumeAt = player->masterClock()->currentTime() + 0.02;
    player->setRate(1.0,
                    heldAt + platform::media::MediaTime::withSeconds(resumeAt - clockAtHold,
                                                                     platform::media::MediaTime::nanosecondScale),
                    resumeAt);
  }

  // Records a take into `spot` up to `until` seconds of the project and saves it, started
  // `lead` seconds of the clock after the camera screen is ready (which moves the camera's
  // frames against the take's start).
  std::optional<QVariantMap> recordTake(int spot, double until, const WhilePlaying& whilePlaying = {},
                                        double lead = 0) {
    std::optional<QVariantMap> metadata;
    [&] {
      const testsupport::CompletionFlag loaded;
      camera->loadWithPreview(preview, project->clipAssetAtIndex(spot)->frame(),
                              [loaded](bool done) { loaded.set(done); });
      ASSERT_TRUE(loaded.wait());
      ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), lead, 0.01));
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
      while (!ended && projectTime() < until + 2) {
        if (whilePlaying) {
          ASSERT_NO_FATAL_FAILURE(whilePlaying(projectTime(), ended));
        }
        ASSERT_NO_FATAL_FAILURE(advance(0.1, ended));
      }
      ASSERT_TRUE(ended);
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

}  // namespace previewtest
