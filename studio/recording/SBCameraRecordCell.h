#pragma once

#include <QRectF>

#include <memory>

class SBClipAsset;

// One cell of the project's grid as the camera screen records into it. The
// grid's cell views implement it. Main thread.
class SBCameraRecordCell {
 public:
  virtual ~SBCameraRecordCell() = default;

  // The cell's clip; null for a cell without one.
  virtual const std::shared_ptr<SBClipAsset>& videoAsset() const = 0;
  // The cell's frame in the composite video view, in points, top-left origin.
  virtual QRectF recordingFrame() const = 0;
};
