#pragma once

#include "studio/recording/SBVideoFramePixelBuffer.h"
#include "studio/recording/SBVideoFrameWriter.h"

#include <atomic>
#include <mutex>
#include <vector>

// The camera-frame writer of the faster record path: each camera frame is scaled
// and cropped into its grid cell and composited over the preview frame that was
// on screen at the same moment of the timeline, so the file holds whole grid
// frames. Without a frame cache it writes like the plain writer.
class SBVideoFrameWriterFast final : public SBVideoFrameWriter {
 public:
  static inline const QString skippedFrameMessage = QStringLiteral("skipped frame %1");
  // Where the take's first instant lies on the preview timeline (seconds).
  static constexpr double previewLead = 5;
  // Camera frames waiting on the writer queue to be composited, at most. A machine
  // too slow to composite in real time drops the camera frames beyond these rather
  // than piling them up, each with its camera and preview pictures, for the save to
  // wait on.
  static constexpr int maxPendingFrames = 15;

  using SBVideoFrameWriter::SBVideoFrameWriter;

  bool appendCapturedImage(const SBCameraCapturedImage& image, SBVideoFrameCache* previewFrames) override;
  // Where the other cells' takes that end before this take end (seconds of the project);
  // set before the first frame.
  void setOtherTakeEnds(std::vector<double> ends);
  std::optional<SBOtherCellsTiming> otherCellsTiming() const override;

 private:
  void composeOnQueue(const SBCameraCapturedImage& image, std::shared_ptr<const SBVideoFramePixelBuffer> preview);
  // Drops the camera frame at `time`: logged, and remembered for the take's metadata.
  void skipFrame(const platform::media::MediaTime& time);

  std::atomic<int> pendingFrames_ = 0;
  mutable std::mutex timingMutex_;
  SBOtherCellsTiming otherCellsTiming_;
};
