#pragma once

// A camera view on the synthetic camera with the record preview it plays the project in,
// as the camera screen pairs them, for tests that record against the real preview.

#include "platform/capture/CaptureDeviceDiscovery.h"
#include "studio/preview/SBVideoPreviewClipAudio.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/recording/SBCameraView.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/RunLoop.h"

#include <memory>
#include <utility>

namespace previewtest {

using CameraWithRecordPreview = std::pair<std::shared_ptr<SBCameraView>, std::shared_ptr<SBVideoPreviewView>>;

// Both made for a project of `dimension` pixels; the shared audio session must be set up first.
inline CameraWithRecordPreview openCameraWithRecordPreview(QSizeF dimension) {
  platform::capture::CaptureDeviceDiscovery::setSource(platform::capture::CaptureDeviceDiscovery::Source::Synthetic);
  SBCameraView::reloadCameraResources();
  return {std::make_shared<SBCameraView>(QRectF(0, 0, 320, 320)),
          std::make_shared<SBVideoPreviewView>(QRectF(QPointF(), dimension))};
}

// Takes both down as the camera screen does, and lets the preview's taps go.
inline void closeCameraWithRecordPreview(const CameraWithRecordPreview& opened) {
  const auto& [camera, preview] = opened;
  preview->teardown();
  const testsupport::CompletionFlag torn;
  camera->teardownWithCompletionHandler([torn] { torn.set(); });
  torn.wait();
  testsupport::runLoopFor(SBVideoPreviewClipAudio::tapReleaseDelay + 0.1);
}

}  // namespace previewtest
