#pragma once

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureOutput.h"

#include <QSize>
#include <QVariantMap>

namespace platform::capture {

// Camera frames to a delegate. Frames come in the pixel format asked for (4:2:0
// bi-planar is the one the cameras deliver).
class CaptureVideoDataOutput final : public CaptureOutput {
 public:
  static inline const QString codecKey = QStringLiteral("codec");
  static inline const QString widthKey = QStringLiteral("width");
  static inline const QString heightKey = QStringLiteral("height");
  static inline const QString h264Codec = QStringLiteral("avc1");

  static std::shared_ptr<CaptureVideoDataOutput> create();

  bool alwaysDiscardsLateVideoFrames() const { return discardsLateFrames_; }
  void setAlwaysDiscardsLateVideoFrames(bool discards) { discardsLateFrames_ = discards; }
  uint32_t pixelFormat() const { return pixelFormat_; }
  void setPixelFormat(uint32_t format) { pixelFormat_ = format; }

  // Settings for writing this output's frames to a movie: {"codec": "avc1",
  // "width", "height"} of the running camera; empty while no camera feeds it.
  QVariantMap recommendedVideoSettingsForAssetWriter() const;
  // Set by the session when a camera starts feeding the output; empty when none does.
  void setSourceDimensions(QSize dimensions);

 private:
  CaptureVideoDataOutput() : CaptureOutput(CaptureMediaType::Video) {}

  std::atomic<bool> discardsLateFrames_ = true;
  std::atomic<uint32_t> pixelFormat_ = pixelFormat420v;
  mutable std::mutex sizeMutex_;
  QSize sourceDimensions_;
};

}  // namespace platform::capture
