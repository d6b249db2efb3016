#include "studio/composition/SBYuvRenderer.h"

#include "studio/composition/Logging.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>

using platform::media::PixelBuffer;
using platform::media::PixelFormat;

namespace {

// Where a picture lands in one plane: its exact rectangle in plane pixels, and the
// pixels it fills. Luma fills the pixels whose centres it covers, so pictures that meet
// at a fractional edge leave no gap between them; chroma fills every sample that any of
// those luma pixels uses, so no luma pixel at an odd edge keeps the chroma of what was
// under it.
struct Viewport {
  double x, y, width, height;
  cv::Rect pixels;

  static Viewport luma(QPointF position, QSizeF size) {
    const auto covered = [](double from, double to) {
      const int first = int(std::ceil(from - 0.5));
      return std::pair{first, int(std::ceil(to - 0.5)) - first};
    };
    const auto [x, width] = covered(position.x(), position.x() + size.width());
    const auto [y, height] = covered(position.y(), position.y() + size.height());
    return {position.x(), position.y(), size.width(), size.height(), cv::Rect(x, y, width, height)};
  }
  Viewport chroma() const {
    const int left = pixels.x / 2, top = pixels.y / 2;
    const int right = (pixels.x + pixels.width + 1) / 2, bottom = (pixels.y + pixels.height + 1) / 2;
    return {x / 2, y / 2, width / 2, height / 2, cv::Rect(left, top, right - left, bottom - top)};
  }
};

bool isBiPlanar(const PixelBuffer& buffer) { return buffer.pixelFormat() == PixelFormat::YCbCr420BiPlanarVideoRange; }

cv::Mat planeMatrix(const PixelBuffer& buffer, int plane, const std::uint8_t* base) {
  return cv::Mat(buffer.heightOfPlane(plane), buffer.widthOfPlane(plane), plane == 0 ? CV_8UC1 : CV_8UC2,
                 const_cast<std::uint8_t*>(base), buffer.bytesPerRow(plane));
}

// At exactly half size each bilinear sample falls between four texels with equal
// weights: the rounded mean of each 2 by 2 block, channel by channel. OpenCV's area
// filter computes that fast for one channel; interleaved chroma is averaged here.
void halve(const cv::Mat& source, cv::Mat& target) {
  if (source.channels() == 1) {
    cv::resize(source, target, target.size(), 0, 0, cv::INTER_AREA);
    return;
  }
  for (int y = 0; y < target.rows; ++y) {
    const std::uint8_t* __restrict upper = source.ptr(2 * y);
    const std::uint8_t* __restrict lower = source.ptr(2 * y + 1);
    std::uint8_t* __restrict out = target.ptr(y);
    const int length = target.cols * 2;
    for (int i = 0; i < length; ++i) {
      const int left = 2 * i - i % 2;
      out[i] = std::uint8_t((upper[left] + upper[left + 2] + lower[left] + lower[left + 2] + 2) >> 2);
    }
  }
}

bool isWhole(double value) { return std::abs(value - std::round(value)) < 1e-6; }

// The whole-texel window of the texture that an upright, unclipped view shows, when
// there is one: scaling that window to the view samples exactly where the map does.
std::optional<cv::Rect> textureWindow(const cv::Matx23d& map, const cv::Rect& region, const Viewport& view,
                                      const cv::Mat& texture) {
  if (map(0, 1) != 0 || map(1, 0) != 0 || map(0, 0) <= 0 || map(1, 1) <= 0) return std::nullopt;
  const cv::Rect exact(int(std::lround(view.x)), int(std::lround(view.y)), int(std::lround(view.width)),
                       int(std::lround(view.height)));
  if (!isWhole(view.x) || !isWhole(view.y) || !isWhole(view.width) || !isWhole(view.height) || region != exact)
    return std::nullopt;
  // Texel edges of the first target pixel's outer edges, and the window's size.
  const double left = map(0, 2) + 0.5 - 0.5 * map(0, 0), top = map(1, 2) + 0.5 - 0.5 * map(1, 1);
  const double width = map(0, 0) * region.width, height = map(1, 1) * region.height;
  if (!isWhole(left) || !isWhole(top) || !isWhole(width) || !isWhole(height)) return std::nullopt;
  const cv::Rect window(int(std::round(left)), int(std::round(top)), int(std::round(width)), int(std::round(height)));
  if (window.empty() || (window & cv::Rect(0, 0, texture.cols, texture.rows)) != window) return std::nullopt;
  return window;
}

// Fills every fragment of the viewport that lies on `target` with the bilinear
// sample of `texture` at the texture coordinate interpolated between the corners
// (start, start + across, start + down), taken at the fragment's centre.
void drawQuad(const cv::Mat& texture, cv::Mat& target, const Viewport& view, QPointF start, QPointF across,
              QPointF down) {
  if (view.width <= 0 || view.height <= 0) return;
  const cv::Rect region = view.pixels & cv::Rect(0, 0, target.cols, target.rows);
  if (region.empty()) return;
  const double texWidth = texture.cols;
  const double texHeight = texture.rows;
  const double firstX = (region.x - view.x + 0.5) / view.width;
  const double firstY = (region.y - view.y + 0.5) / view.height;
  // Maps a target pixel of the region to the texel it samples (texel centres at integers).
  cv::Matx23d map(across.x() * texWidth / view.width, down.x() * texWidth / view.height,
                  (start.x() + firstX * across.x() + firstY * down.x()) * texWidth - 0.5,
                  across.y() * texHeight / view.width, down.y() * texHeight / view.height,
                  (start.y() + firstX * across.y() + firstY * down.y()) * texHeight - 0.5);
  cv::Mat destination = target(region);
  const bool unitScale = map(0, 0) == 1 && map(0, 1) == 0 && map(1, 0) == 0 && map(1, 1) == 1;
  const bool wholeTexels = map(0, 2) == std::floor(map(0, 2)) && map(1, 2) == std::floor(map(1, 2));
  const cv::Rect copied(int(map(0, 2)), int(map(1, 2)), region.width, region.height);
  if (unitScale && wholeTexels && (copied & cv::Rect(0, 0, texture.cols, texture.rows)) == copied) {
    texture(copied).copyTo(destination);
    return;
  }
  if (const auto window = textureWindow(map, region, view, texture)) {
    if (window->width == 2 * region.width && window->height == 2 * region.height) {
      halve(texture(*window), destination);
    } else {
      cv::resize(texture(*window), destination, destination.size(), 0, 0, cv::INTER_LINEAR);
    }
    return;
  }
  cv::warpAffine(texture, destination, map, destination.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                 cv::BORDER_REPLICATE);
}

void fillPlane(PixelBuffer& buffer, int plane, std::uint8_t* base, std::uint8_t value) {
  std::memset(base, value, buffer.bytesPerRow(plane) * buffer.heightOfPlane(plane));
}

}  // namespace

void SBYuvRenderer::attachedPixelBuffer(std::shared_ptr<PixelBuffer> output) { output_ = std::move(output); }

double SBYuvRenderer::rotateTextureAngleForOrientation(int orientation) {
  switch (orientation) {
    case 1:
      return -std::numbers::pi / 2;
    case 2:
      return std::numbers::pi / 2;
    case 3:
      return std::numbers::pi;
    default:
      return 0;
  }
}

void SBYuvRenderer::rotateTextureCoord(QPointF* points, int count, int orientation) {
  // Cosine and sine of the orientation's angle, exact so that quarter turns land on texel edges.
  double cosine = 1, sine = 0;
  switch (orientation) {
    case 1:
      cosine = 0, sine = -1;
      break;
    case 2:
      cosine = 0, sine = 1;
      break;
    case 3:
      cosine = -1, sine = 0;
      break;
    default:
      return;
  }
  for (int i = 0; i < count; ++i) {
    const double x = points[i].x() - 0.5;
    const double y = points[i].y() - 0.5;
    points[i] = QPointF(x * cosine - y * sine + 0.5, x * sine + y * cosine + 0.5);
  }
}

void SBYuvRenderer::renderPixelBuffer(const PixelBuffer* source, const TextureCrop& crop, int orientation,
                                      QPointF viewPosition, QSizeF viewSize, bool clearScreen) {
  if (!source || !output_) return;
  if (!isBiPlanar(*source) || !isBiPlanar(*output_)) {
    qCWarning(lcComposition) << "The YUV renderer draws bi-planar 4:2:0 buffers only";
    return;
  }
  // Strip order: start corner, along u, along v, end corner.
  QPointF corners[4] = {
      {crop.uStart, crop.vStart}, {crop.uEnd, crop.vStart}, {crop.uStart, crop.vEnd}, {crop.uEnd, crop.vEnd}};
  rotateTextureCoord(corners, 4, orientation);
  const QPointF across = corners[1] - corners[0];
  const QPointF down = corners[2] - corners[0];

  PixelBuffer::ScopedLock readSource(const_cast<PixelBuffer&>(*source), PixelBuffer::LockMode::ReadOnly);
  PixelBuffer::ScopedLock writeOutput(*output_, PixelBuffer::LockMode::ReadWrite);
  const Viewport luma = Viewport::luma(viewPosition, viewSize);
  const Viewport chroma = luma.chroma();
  for (int plane = 0; plane < 2; ++plane) {
    std::uint8_t* base = output_->baseAddress(plane);
    if (clearScreen) fillPlane(*output_, plane, base, plane == 0 ? 255 : 128);
    cv::Mat target = planeMatrix(*output_, plane, base);
    drawQuad(planeMatrix(*source, plane, source->constBaseAddress(plane)), target, plane == 0 ? luma : chroma,
             corners[0], across, down);
  }
}

QSizeF SBYuvRenderer::drawnSourceSize(const TextureCrop& crop, int orientation, QSizeF viewSize) {
  QPointF corners[3] = {{crop.uStart, crop.vStart}, {crop.uEnd, crop.vStart}, {crop.uStart, crop.vEnd}};
  rotateTextureCoord(corners, 3, orientation);
  const QPointF across = corners[1] - corners[0];
  const QPointF down = corners[2] - corners[0];
  // A quarter turn runs the view's rows along the source's columns.
  const bool turned = std::abs(across.y()) > std::abs(across.x());
  const double acrossSource = std::abs(turned ? across.y() : across.x());
  const double downSource = std::abs(turned ? down.x() : down.y());
  if (!(acrossSource > 0 && downSource > 0)) return {};
  const QSizeF alongView(viewSize.width() / acrossSource, viewSize.height() / downSource);
  return turned ? alongView.transposed() : alongView;
}

void SBYuvRenderer::renderBlack(QPointF viewPosition, QSizeF viewSize) {
  if (!output_ || !isBiPlanar(*output_)) return;
  PixelBuffer::ScopedLock writeOutput(*output_, PixelBuffer::LockMode::ReadWrite);
  const Viewport luma = Viewport::luma(viewPosition, viewSize);
  for (int plane = 0; plane < 2; ++plane) {
    cv::Mat target = planeMatrix(*output_, plane, output_->baseAddress(plane));
    const cv::Rect region = (plane == 0 ? luma : luma.chroma()).pixels & cv::Rect(0, 0, target.cols, target.rows);
    if (!region.empty()) target(region).setTo(plane == 0 ? cv::Scalar(16) : cv::Scalar(128, 128));
  }
}
