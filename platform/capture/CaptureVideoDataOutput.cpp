/*
 * Suggests movie writer settings from the size the session reports when a camera starts. The mutex
 * is there because a `QSize` holds two numbers, which could otherwise be read half changed.
 */
#include "platform/capture/CaptureVideoDataOutput.h"

namespace platform::capture {

std::shared_ptr<CaptureVideoDataOutput> CaptureVideoDataOutput::create() {
  return std::shared_ptr<CaptureVideoDataOutput>(new CaptureVideoDataOutput());
}

QVariantMap CaptureVideoDataOutput::recommendedVideoSettingsForAssetWriter() const {
  std::lock_guard lock(sizeMutex_);
  if (sourceDimensions_.isEmpty()) return {};
  return {{codecKey, h264Codec}, {widthKey, sourceDimensions_.width()}, {heightKey, sourceDimensions_.height()}};
}

void CaptureVideoDataOutput::setSourceDimensions(QSize dimensions) {
  std::lock_guard lock(sizeMutex_);
  sourceDimensions_ = dimensions;
}

}  // namespace platform::capture
