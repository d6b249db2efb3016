#pragma once

#include "platform/image/Image.h"

#include <QSizeF>

#include <opencv2/core/mat.hpp>

namespace platform::image {

// Pictures as OpenCV matrices and back. Matrices are sized in points (the
// picture's scale is not applied); four channels are red, green, blue and
// premultiplied alpha.
cv::Mat CVMat(const Image& image);
cv::Mat CVGrayscaleMat(const Image& image);
cv::Mat CVMat3Channels(const Image& image);
cv::Mat grayscaleMatByScalingToSize(const Image& image, QSizeF size);
cv::Mat rgbMatByScalingToSize(const Image& image, QSizeF size);
Image imageWithCVMat(const cv::Mat& matrix);

// The picture scaled to cover the mask, centred, and kept only where the mask is light.
Image maskImage(const Image& image, const Image& mask);

// Whether every pixel lies within 12.5 levels of the picture's mean red, green and
// blue: true for any uniform colour, not only black.
bool isBlackImage(const Image& image);

}  // namespace platform::image
