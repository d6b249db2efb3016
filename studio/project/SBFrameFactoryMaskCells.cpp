#include "studio/project/SBFrameFactory.h"

#include "app/ImageMatrixBridge.h"
#include "studio/project/SBGridNumbers.h"
#include "studio/project/SBShapeExtractor.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {
constexpr double smallerFrameSide = 960;
constexpr int largestPlainSide = 1 << 14;

// Memory reused from mask to mask on one thread. Touching fresh pages costs more than
// decoding, scaling and searching a mask, so these buffers only ever grow.
struct Scratch {
  std::vector<uchar> decoded;
  std::vector<uchar> framed;
};

cv::Mat matrixOver(std::vector<uchar>& backing, int rows, int columns) {
  const std::size_t bytes = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  if (backing.size() < bytes) backing.resize(bytes);
  return cv::Mat(rows, columns, CV_8UC1, backing.data());
}

// The size of a PNG file holding 8-bit grey samples and no transparent grey value: its
// samples are exactly the grey matrix the picture would give, so it can be decoded straight
// into one. Nothing for any other file.
std::optional<cv::Size> plainGreySize(const QByteArray& file) {
  static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
  if (!file.startsWith(signature)) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
  std::optional<cv::Size> size;
  for (qsizetype at = signature.size(); at + 8 <= file.size();) {
    const qsizetype length = qFromBigEndian<quint32>(bytes + at);
    const QByteArrayView type(file.constData() + at + 4, 4);
    const qsizetype data = at + 8;
    if (type == "IHDR") {
      if (length < 13 || data + 13 > file.size()) return std::nullopt;
      const quint32 width = qFromBigEndian<quint32>(bytes + data);
      const quint32 height = qFromBigEndian<quint32>(bytes + data + 4);
      const uchar depth = bytes[data + 8];
      const uchar colourType = bytes[data + 9];
      if (depth != 8 || colourType != 0 || width == 0 || height == 0 || width > largestPlainSide ||
          height > largestPlainSide) {
        return std::nullopt;
      }
      size = cv::Size(static_cast<int>(width), static_cast<int>(height));
    } else if (type == "tRNS") {
      return std::nullopt;
    } else if (type == "IDAT") {
      return size;
    }
    at = data + length + 4;
  }
  return std::nullopt;
}

// The mask as a grey matrix, empty when it cannot be read. Plain grey files are decoded
// into `backing`; any other picture is read and drawn as a grey matrix.
cv::Mat greyMask(const QString& path, std::vector<uchar>& backing) {
  QFile file(path);
  const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  if (const std::optional<cv::Size> size = plainGreySize(bytes)) {
    const cv::Mat grey = matrixOver(backing, size->height, size->width);
    cv::Mat decoded = grey;
    cv::imdecode(cv::_InputArray(reinterpret_cast<const uchar*>(bytes.constData()), static_cast<int>(bytes.size())),
                 cv::IMREAD_UNCHANGED, &decoded);
    if (decoded.data == grey.data) return grey;
    // Not decoded as a plain grey matrix after all: the picture path decides.
  }
  const platform::Image mask = platform::Image::fromFile(path);
  return mask.isNull() ? cv::Mat() : CVGrayscaleMat(mask);
}

}  // namespace

SBFrameFactory::MaskCells SBFrameFactory::findMaskCells(const QString& path, QSizeF dimension) {
  thread_local Scratch scratch;
  const cv::Mat grey = greyMask(path, scratch.decoded);
  if (grey.empty()) {
    qWarning().noquote() << QStringLiteral("Cannot read the mask picture %1").arg(QFileInfo(path).fileName());
    return {};
  }
  cv::Size size = grey.size();
  const bool scaled = std::min(dimension.width(), dimension.height()) > smallerFrameSide;
  if (scaled) {
    // The larger frames of a ratio take the mask scaled up as a whole; scaling the grey
    // matrix gives the same shapes as scaling the picture first.
    const bool fullHD = std::abs(dimension.width() - 3000 + dimension.height()) < 2;
    const double factor = fullHD ? 1.5 : 1.3333333333333333;
    size = cv::Size(static_cast<int>(SBGridNumbers::floor32(size.width * factor)),
                    static_cast<int>(SBGridNumbers::floor32(size.height * factor)));
  }
  // One pixel inside its buffer, so the contour search needs no framed copy.
  const cv::Mat framed = matrixOver(scratch.framed, size.height + 2, size.width + 2);
  cv::Mat searched = framed(cv::Rect(1, 1, size.width, size.height));
  if (scaled) {
    cv::resize(grey, searched, size, 0, 0, cv::INTER_LINEAR);
  } else {
    grey.copyTo(searched);
  }
  return {true, SBShapeExtractor::enclosingRectanglesForShapeInMatrix(searched)};
}

SBFrameFactory::MaskCells SBFrameFactory::maskCells(const QString& path, QSizeF dimension) {
  static std::mutex cacheMutex;
  static QHash<QString, MaskCells> cache;
  const QString key = QStringLiteral("%1@%2x%3").arg(path).arg(dimension.width()).arg(dimension.height());
  {
    std::lock_guard lock(cacheMutex);
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd()) return *cached;
  }
  MaskCells found = findMaskCells(path, dimension);
  std::lock_guard lock(cacheMutex);
  cache.insert(key, found);
  return found;
}
