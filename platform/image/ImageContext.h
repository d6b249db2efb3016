#pragma once

#include "platform/image/LazyImage.h"

#include <QRectF>

#include <memory>

namespace platform::media {
class PixelBuffer;
}

namespace platform::image {

// Moves lazy images in and out of video frames. 4:2:0 frames are converted with the
// BT.601 video-range matrix both ways; 32-bit BGRA frames are taken as premultiplied.
// Stateless and safe from any thread.
namespace ImageContext {
// The frame's picture, its first row on top, with its lower-left corner at (0, 0).
// A copy: the frame may be drawn into or recycled afterwards. Null for a frame of
// another format.
LazyImage imageWithPixelBuffer(platform::media::PixelBuffer& frame);
// The same picture; a BGRA frame is shown where it lies rather than copied, held
// (with a read lock) until the last image made from it goes, so a pool does not
// hand it out again meanwhile. For frames nobody draws into once filled, such as
// decoded ones. Null for a null frame.
LazyImage imageSharingPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> frame);
// Draws the region `bounds` of the image into the whole frame, as LazyImage::render
// does: pixels outside the image's extent keep what they held.
void render(const LazyImage& image, platform::media::PixelBuffer& frame, const QRectF& bounds);
}  // namespace ImageContext

}  // namespace platform::image
