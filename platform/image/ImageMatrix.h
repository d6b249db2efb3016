#pragma once

#include "platform/image/Image.h"

#include <QSize>

#include <opencv2/core/mat.hpp>

#include <optional>

namespace platform::image {

// Conversions between pictures and OpenCV matrices of 8-bit channels. A matrix
// has one row per point of height and one column per point of width (the
// picture's scale is not applied) unless a size is given, in which case the
// picture is stretched to it with high-quality interpolation. The picture is
// drawn straight into the matrix's memory.
namespace ImageMatrix {
// Red, green, blue and premultiplied alpha.
cv::Mat rgba(const Image& image, std::optional<QSize> size = std::nullopt);
// Grey drawn over opaque black, so transparent parts read as 0.
cv::Mat grey(const Image& image, std::optional<QSize> size = std::nullopt);
// Red, green and blue: the four-channel matrix without its alpha.
cv::Mat rgb(const Image& image, std::optional<QSize> size = std::nullopt);
// A picture of the matrix's columns by rows: one channel is grey, three are red, green
// and blue, four are red, green, blue and straight alpha. Empty for other matrices.
Image toImage(const cv::Mat& matrix);
}  // namespace ImageMatrix

}  // namespace platform::image