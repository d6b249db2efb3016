#pragma once

#include "platform/image/Image.h"

#include <QSizeF>

#include <opencv2/core/mat.hpp>

// Pictures as OpenCV matrices and back. Matrices are sized in points (the
// picture's scale is not applied); four channels are red, green, blue and
// premultiplied alpha.
cv::Mat CVMat(const platform::Image& image);
cv::Mat CVGrayscaleMat(const platform::Image& image);
cv::Mat CVMat3Channels(const platform::Image& image);
cv::Mat grayscaleMatByScalingToSize(const platform::Image& image, QSizeF size);
cv::Mat rgbMatByScalingToSize(const platform::Image& image, QSizeF size);
platform::Image imageWithCVMat(const cv::Mat& matrix);

// The picture scaled to cover the mask, centred, and kept only where the mask is light.
platform::Image maskImage(const platform::Image& image, const platform::Image& mask);

// Whether every pixel lies within 12.5 levels of the picture's mean red, green and
// blue: true for any uniform colour, not only black.
bool isBlackImage(const platform::Image& image);
