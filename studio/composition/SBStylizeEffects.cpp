/*
 * Computes the effects on the CPU, pixel by pixel or through OpenCV matrices laid over the
 * bitmaps. Each effect converts its input to premultiplied ARGB32, works out new colours in a
 * bitmap of its own and ends by restoring the input's alpha, since the steps before may paint
 * opaque pixels or push a colour above its alpha. The comic effect builds on the posterized
 * picture. No state is kept between calls.
 */
#include "studio/composition/SBStylizeEffects.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A matrix over the bitmap's memory: blue, green, red, alpha.
cv::Mat pixels(QImage& image) {
  // No pixels are copied, so the image must outlive the matrix. The non-const bits() first
  // detaches the image from any copies sharing its data, which keeps writes out of them.
  return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), image.bytesPerLine());
}

QImage premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The lower limit of 1 keeps the divisions by the side valid: 0.02 of 1080 pixels gives 22, while
// 0.0001 gives 1 instead of 0.
int cellSide(const QImage& image, double fractionalWidth) {
  return std::max(1, int(std::lround(fractionalWidth * image.width())));
}

// Copies the alpha of `from` into `to` and keeps the colours within it.
void keepTransparency(QImage& to, const QImage& from) {
  for (int y = 0; y < to.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
    const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(y));
    for (int x = 0; x < to.width(); ++x) {
      const int a = qAlpha(in[x]);
      // Premultiplied colours may not exceed their alpha, so they are capped, not scaled: white at
      // alpha 128 becomes 128, and at alpha 0 it becomes 0.
      out[x] = qRgba(std::min(qRed(out[x]), a), std::min(qGreen(out[x]), a), std::min(qBlue(out[x]), a), a);
    }
  }
}

}  // namespace

namespace SBStylizeEffects {

QImage halftone(const QImage& image, double fractionalWidth) {
  const QImage source = premultiplied(image);
  QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
  const int side = cellSide(source, fractionalWidth);
  for (int y = 0; y < source.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    // Integer division finds the cell's first row: with side 10, row 27 lies in the cell starting
    // at 20, whose centre is row 25. In a bitmap 22 rows high that centre is clamped to row 21.
    const int cellY = y / side * side;
    const int centreY = std::min(cellY + side / 2, source.height() - 1);
    const auto* centreRow = reinterpret_cast<const QRgb*>(source.constScanLine(centreY));
    for (int x = 0; x < source.width(); ++x) {
      const int cellX = x / side * side;
      const int centreX = std::min(cellX + side / 2, source.width() - 1);
      // The square root below makes the dot's area, not its radius, grow with darkness: side 10 at
      // darkness 0.25 gives a radius of about 3.5, half the full 7.1. Transparent pixels are
      // premultiplied to black and so count as dark.
      const double darkness = 1.0 - qGray(centreRow[centreX]) / 255.0;
      // A fully dark cell's dot reaches the cell's corners.
      const double radius = side * M_SQRT1_2 * std::sqrt(darkness);
      const double distance = std::hypot(x + 0.5 - (cellX + side / 2.0), y + 0.5 - (cellY + side / 2.0));
      out[x] = distance < radius ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
  }
  keepTransparency(result, source);
  return result;
}

QImage polkaDot(const QImage& image, double fractionalWidth, double dotScaling) {
  const QImage source = premultiplied(image);
  QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
  const int side = cellSide(source, fractionalWidth);
  // A scaling of 1 makes the dot touch the cell's sides; covering the corners as well takes more
  // than 1.41.
  const double radius = side * dotScaling / 2;
  for (int y = 0; y < source.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    const int cellY = y / side * side;
    const auto* centreRow =
        reinterpret_cast<const QRgb*>(source.constScanLine(std::min(cellY + side / 2, source.height() - 1)));
    for (int x = 0; x < source.width(); ++x) {
      const int cellX = x / side * side;
      const double distance = std::hypot(x + 0.5 - (cellX + side / 2.0), y + 0.5 - (cellY + side / 2.0));
      out[x] = distance < radius ? centreRow[std::min(cellX + side / 2, source.width() - 1)] : qRgb(0, 0, 0);
    }
  }
  keepTransparency(result, source);
  return result;
}

QImage posterize(const QImage& image, int levels) {
  QImage result = premultiplied(image);
  // Four levels make three steps and the values 0, 85, 170 and 255; an input of 100 lands on step
  // 1 and becomes 85. Fewer than two levels still give one step, so nothing is divided by zero.
  const int steps = std::max(1, levels - 1);
  cv::Mat table(1, 256, CV_8U);
  for (int v = 0; v < 256; ++v)
    table.at<uchar>(v) = cv::saturate_cast<uchar>(std::lround(v * steps / 255.0) * 255.0 / steps);
  cv::Mat matrix = pixels(result);
  std::vector<cv::Mat> channels;
  cv::split(matrix, channels);
  // Only blue, green and red go through the table. The merge then writes into the bitmap's own
  // memory, because the matrix already has the right size and type.
  for (int c = 0; c < 3; ++c) cv::LUT(channels[c], table, channels[c]);
  cv::merge(channels, matrix);
  // Rounding can lift a colour above its alpha, such as 150 to 170 at alpha 150, hence the cap.
  // The input is converted anew because the first conversion has been overwritten.
  keepTransparency(result, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return result;
}

QImage kuwahara(const QImage& image, int radius) {
  QImage source = premultiplied(image);
  const cv::Mat input = pixels(source);
  cv::Mat colour;
  cv::cvtColor(input, colour, cv::COLOR_BGRA2BGR);
  cv::Mat sums, squares;
  // Each entry holds the total of all pixels above and to the left, with one extra row and column.
  // Any rectangle then takes four lookups, so the radius does not affect the cost per pixel.
  cv::integral(colour, sums, squares, CV_64F, CV_64F);
  QImage result = source.copy();
  const int w = source.width(), h = source.height();
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < w; ++x) {
      double bestVariance = INFINITY;
      cv::Vec3d bestMean;
      for (int quadrant = 0; quadrant < 4; ++quadrant) {
        // Bit 0 of the quadrant selects the right side, bit 1 the lower one, and all four include
        // the pixel itself. x1 and y1 are exclusive. Radius 3 gives 16 pixels, fewer at the
        // borders, so the count is taken after clamping.
        const int x0 = std::clamp(quadrant & 1 ? x : x - radius, 0, w - 1);
        const int y0 = std::clamp(quadrant & 2 ? y : y - radius, 0, h - 1);
        const int x1 = std::clamp(quadrant & 1 ? x + radius : x, 0, w - 1) + 1;
        const int y1 = std::clamp(quadrant & 2 ? y + radius : y, 0, h - 1) + 1;
        const double count = double(x1 - x0) * (y1 - y0);
        const cv::Vec3d sum = sums.at<cv::Vec3d>(y1, x1) - sums.at<cv::Vec3d>(y0, x1) - sums.at<cv::Vec3d>(y1, x0) +
                              sums.at<cv::Vec3d>(y0, x0);
        const cv::Vec3d square = squares.at<cv::Vec3d>(y1, x1) - squares.at<cv::Vec3d>(y0, x1) -
                                 squares.at<cv::Vec3d>(y1, x0) + squares.at<cv::Vec3d>(y0, x0);
        const cv::Vec3d mean = sum / count;
        // Mean of the squares minus square of the mean, added up over the channels: values 10 and
        // 20 give 250 - 225 = 25. On a tie the earlier quadrant wins.
        const double variance = square[0] / count - mean[0] * mean[0] + square[1] / count - mean[1] * mean[1] +
                                square[2] / count - mean[2] * mean[2];
        if (variance < bestVariance) bestVariance = variance, bestMean = mean;
      }
      out[x] = qRgba(qRound(bestMean[2]), qRound(bestMean[1]), qRound(bestMean[0]), qAlpha(out[x]));
    }
  }
  keepTransparency(result, source);
  return result;
}

QImage sharpen(const QImage& image, double sharpness) {
  QImage source = premultiplied(image);
  QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
  const float s = float(sharpness);
  // The weights add up to 1, so flat areas keep their value. With s = 0.5, a pixel of 120 among
  // neighbours of 100 becomes 3 * 120 - 2 * 100 = 160; results outside 0 to 255 are clamped.
  const cv::Matx33f kernel(0, -s, 0, -s, 1 + 4 * s, -s, 0, -s, 0);
  cv::Mat output = pixels(result);
  cv::filter2D(pixels(source), output, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  keepTransparency(result, source);
  return result;
}

QImage skinSmoothing(const QImage& image, double amount, double radius, double sharpness) {
  QImage source = premultiplied(image);
  cv::Mat input;
  pixels(source).convertTo(input, CV_32FC4, 1 / 255.0);
  cv::Mat blurred;
  cv::GaussianBlur(input, blurred, cv::Size(), radius / 2);
  // Edges: the slope of the blurred picture, where noise and pores no longer show.
  cv::Mat grey, slopeX, slopeY, slope;
  cv::cvtColor(blurred, grey, cv::COLOR_BGRA2GRAY);
  cv::Sobel(grey, slopeX, CV_32F, 1, 0);
  cv::Sobel(grey, slopeY, CV_32F, 0, 1);
  cv::magnitude(slopeX, slopeY, slope);
  // A slope of 0.25 or more counts as a full edge and is not smoothed. A slope of 0.1 gives edge
  // 0.4, and with amount 0.5 a blur share of 0.3.
  const cv::Mat edge = cv::min(1.0, slope * 4.0);
  const cv::Mat flat = (1.0 - edge) * amount;
  // The weight for alpha is zero, so neither smoothing nor sharpening changes it.
  const auto fourChannels = [](const cv::Mat& weight) {
    cv::Mat weights;
    cv::merge(std::vector<cv::Mat>{weight, weight, weight, cv::Mat::zeros(weight.size(), CV_32F)}, weights);
    return weights;
  };
  cv::Mat smoothed = input + (blurred - input).mul(fourChannels(flat));
  // Edges get their crispness back.
  cv::Mat fine;
  cv::GaussianBlur(smoothed, fine, cv::Size(), 1.0);
  smoothed += (smoothed - fine).mul(fourChannels(edge)) * sharpness;
  QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
  cv::Mat output = pixels(result);
  // Sharpening can overshoot the range 0 to 1; the conversion to bytes clamps it.
  smoothed.convertTo(output, CV_8UC4, 255.0);
  // Tone curve through (0, 0), (120/255, 146/255) and (1, 1): mid-tones lighter.
  cv::Mat table(1, 256, CV_8U);
  const double knee = 120 / 255.0, lifted = 146 / 255.0;
  for (int v = 0; v < 256; ++v) {
    const double x = v / 255.0;
    // Two straight pieces meet at the knee: 60 becomes 73, and 200 becomes 211.
    const double y = x <= knee ? x / knee * lifted : lifted + (x - knee) / (1 - knee) * (1 - lifted);
    table.at<uchar>(v) = cv::saturate_cast<uchar>(y * 255);
  }
  std::vector<cv::Mat> channels;
  cv::split(output, channels);
  for (int c = 0; c < 3; ++c) cv::LUT(channels[c], table, channels[c]);
  cv::merge(channels, output);
  keepTransparency(result, source);
  return result;
}

QImage comic(const QImage& image) {
  QImage result = posterize(image, 4);
  cv::Mat grey;
  cv::cvtColor(pixels(result), grey, cv::COLOR_BGRA2GRAY);
  cv::Mat smooth;
  // Outlines are sought in the flattened picture, so they follow the borders between its colours;
  // the blur softens the stair-steps there first.
  cv::GaussianBlur(grey, smooth, cv::Size(), 1.0);
  cv::Mat edges;
  // Gradients above 120 start an outline, and those between 40 and 120 only continue one. The
  // dilation with its default 3 x 3 element then widens it by a pixel on each side.
  cv::Canny(smooth, edges, 40, 120);
  cv::dilate(edges, edges, cv::Mat());
  // This also sets alpha to 255, so outlines in transparent areas vanish only once the input's
  // alpha is put back.
  pixels(result).setTo(cv::Scalar(0, 0, 0, 255), edges);
  keepTransparency(result, premultiplied(image));
  return result;
}

}  // namespace SBStylizeEffects
