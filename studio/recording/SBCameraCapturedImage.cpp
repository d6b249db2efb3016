/*
 * Works out how a camera picture is turned upright and which part of it fills its grid cell.
 * orient comes first, because cropToCell measures the picture through the transform that orient
 * sets.
 */
#include "studio/recording/SBCameraCapturedImage.h"

#include "platform/media/PixelBuffer.h"

#include <algorithm>
#include <cmath>

namespace {
// Whole-degree rotations, which Qt makes exact.
QTransform rotation(double degrees) { return QTransform().rotate(degrees); }
}  // namespace

// Call this once per picture, since it overwrites the orientation it reads. With the back camera 4
// becomes 3 with a half turn, and a second call would take that 3 back to 4 with no turn.
void SBCameraCapturedImage::orient(bool frontCamera) {
  switch (orientation) {
    case 2:  // portrait upside down
      transform = QTransform();
      break;
    case 4:  // landscape left
      orientation = frontCamera ? 4 : 3;
      transform = frontCamera ? QTransform() : rotation(180);
      break;
    case 3:  // landscape right
      orientation = frontCamera ? 3 : 4;
      transform = frontCamera ? rotation(180) : QTransform();
      break;
    default:  // portrait or unknown: the camera's landscape picture turned a quarter clockwise
      transform = rotation(-90);
      break;
  }
}

void SBCameraCapturedImage::cropToCell() {
  // Without a picture or a cell the old crop stays as it was; an empty cell would also divide by
  // zero below.
  if (!capturedPixelBuffer || recordingFrame.isEmpty()) return;
  const QPointF turned = transform.map(QPointF(capturedPixelBuffer->width(), capturedPixelBuffer->height()));
  // A turn can make the mapped corner negative: 1920 by 1080 turned by -90 degrees lands at (1080,
  // -1920), so only the absolute values give the size.
  const double rw = std::abs(turned.x());
  const double rh = std::abs(turned.y());
  // The smaller ratio keeps the crop inside the picture on both axes. For a 1080 by 1920 picture
  // and a 540 by 540 cell it is 2, which gives a 1080 by 1080 crop starting at (0, 420).
  const double scale = std::min(rw / recordingFrame.width(), rh / recordingFrame.height());
  const double width = scale * recordingFrame.width();
  const double height = scale * recordingFrame.height();
  recordingFrameCrop = QRectF((rw - width) / 2, (rh - height) / 2, width, height);
}
