/*
 * Takes a still from a video file for use as its picture. A file that can't be opened gives a null
 * image.
 */
#include "SonbrixKit/upload/SBVideoStill.h"

#include "platform/media/ImageGenerator.h"

namespace SBVideoStill {

QImage firstFrame(const QString& path) {
  auto asset = platform::media::Asset::open(path, nullptr);
  if (!asset) return {};
  platform::media::ImageGenerator generator(std::move(asset));
  generator.setAppliesPreferredTrackTransform(true);
  return generator.copyImageAtTime(platform::media::MediaTime::zero(), nullptr, nullptr);
}

}  // namespace SBVideoStill
