#pragma once

#include "platform/media/MediaTime.h"

#include <QRectF>
#include <QTransform>

#include <memory>

namespace platform::media {
class PixelBuffer;
}

// One camera frame on its way to the camera-frame writer: the picture, when it was
// taken on the capture clock, and how it stands and where it goes in the grid. A
// value: copies share the picture, which lives as long as any copy holds it.
struct SBCameraCapturedImage {
  bool frontFacingCamera = false;
  std::shared_ptr<platform::media::PixelBuffer> capturedPixelBuffer;
  // Interface orientation as corrected by `orient`: 1 portrait, 2 portrait upside
  // down, 3 landscape right, 4 landscape left, 0 unknown.
  int orientation = 0;
  platform::media::MediaTime presentationTime = platform::media::MediaTime::invalid();
  QRectF recordingFrame;      // the grid cell in project pixels, bottom-left origin
  QRectF recordingFrameCrop;  // the part of the turned picture that fills the cell
  QTransform transform;       // turns the picture upright

  // Sets `orientation` and `transform` for a picture taken under the interface
  // orientation `orientation` with the front or back camera.
  void orient(bool frontCamera);
  // Sets `recordingFrameCrop`: the largest centred crop of the turned picture with
  // the aspect ratio of `recordingFrame`. Needs the picture and the transform.
  void cropToCell();
};
