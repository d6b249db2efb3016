#include "studio/project/Logging.h"
#include "studio/project/SBFrameFactory.h"

#include "platform/image/ImageMatrixBridge.h"
#include "studio/project/SBGridNumbers.h"
#include "studio/project/SBShapeExtractor.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <opencv2/imgproc.hpp>

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

using namespace platform::image;

namespace {
constexpr double smallerFrameSide = 960;

// Memory reused from mask to mask on one thread. Touching fresh pages costs more than
// decoding, scaling and searching a mask, so these buffers only ever grow.
struct Scratch {
  std::vector<uchar> compressed;
  std::vector<uchar> inflated;
  std::vector<uchar> framed;
};

uchar* bufferOf(std::vector<uchar>& backing, std::size_t bytes) {
  if (backing.size() < bytes) backing.resize(bytes);
  return backing.data();
}

cv::Mat matrixOver(std::vector<uchar>& backing, int rows, int columns) {
  return cv::Mat(rows, columns, CV_8UC1,
                 bufferOf(backing, static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)));
}

// Plain grey PNG files: 8-bit grey samples, not interlaced, no transparent grey value. Their
// samples are exactly the grey matrix the picture path draws, and the masks are all of this
// kind, so they are decoded here: libdeflate inflates their long runs of equal bytes many
// times faster than the general decoder. Any other file, or one failing a check, is left to
// the picture path, which then decides whether it can be read.
namespace plainGrey {
constexpr int largestSide = 1 << 14;
const QByteArray signature("\x89PNG\r\n\x1a\n", 8);

quint32 bigEndian(const uchar* bytes) { return qFromBigEndian<quint32>(bytes); }

// The size of a plain grey file whose chunks are whole and sound, its compressed samples
// gathered in `compressed`.
std::optional<cv::Size> readChunks(const QByteArray& file, std::vector<uchar>& compressed) {
  if (!file.startsWith(signature)) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
  compressed.clear();
  std::optional<cv::Size> size;
  bool samplesBegun = false;
  bool samplesEnded = false;
  for (qsizetype at = signature.size(); at + 12 <= file.size();) {
    const qsizetype length = bigEndian(bytes + at);
    if (length > file.size() - at - 12) return std::nullopt;
    const uchar* type = bytes + at + 4;
    const uchar* data = type + 4;
    if (libdeflate_crc32(0, type, static_cast<std::size_t>(length) + 4) != bigEndian(data + length)) {
      return std::nullopt;
    }
    const QByteArrayView name(type, 4);
    const auto isLetter = [](uchar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!std::all_of(type, data, isLetter)) return std::nullopt;
    const bool samples = name == "IDAT";
    if (name == "IHDR") {
      if (size || length != 13) return std::nullopt;
      const quint32 width = bigEndian(data);
      const quint32 height = bigEndian(data + 4);
      const bool plain = data[8] == 8 && data[9] == 0 && data[10] == 0 && data[11] == 0 && data[12] == 0;
      if (!plain || width == 0 || height == 0 || width > largestSide || height > largestSide) return std::nullopt;
      size = cv::Size(static_cast<int>(width), static_cast<int>(height));
    } else if (!size) {
      return std::nullopt;
    } else if (name == "IEND") {
      return compressed.empty() ? std::nullopt : size;
    } else if (samples) {
      if (samplesEnded) return std::nullopt;
      samplesBegun = true;
      compressed.insert(compressed.end(), data, data + length);
    } else if (name == "tRNS" || !(type[0] & 0x20)) {
      // A transparent grey value, or a critical chunk a plain grey file has no use for.
      return std::nullopt;
    }
    samplesEnded = samplesEnded || (samplesBegun && !samples);
    at += length + 12;
  }
  return std::nullopt;
}

uchar paeth(int left, int above, int aboveLeft) {
  const int estimate = left + above - aboveLeft;
  const int toLeft = std::abs(estimate - left);
  const int toAbove = std::abs(estimate - above);
  const int toAboveLeft = std::abs(estimate - aboveLeft);
  if (toLeft <= toAbove && toLeft <= toAboveLeft) return static_cast<uchar>(left);
  return static_cast<uchar>(toAbove <= toAboveLeft ? above : aboveLeft);
}

// Each sample adds the one to its left. Masks are long runs of equal samples, whose
// differences are zero, so runs of zeros are filled eight samples at a time.
void undoLeftFilter(uchar* row, int width) {
  uchar left = 0;
  for (int x = 0; x < width;) {
    std::uint64_t eight = 1;
    if (x + 8 <= width) std::memcpy(&eight, row + x, sizeof eight);
    if (eight == 0) {
      std::memset(row + x, left, sizeof eight);
      x += sizeof eight;
    } else {
      left = row[x] = static_cast<uchar>(row[x] + left);
      ++x;
    }
  }
}

// Undoes, in place, the filter named by the first byte of each row of width + 1 bytes; the
// samples that follow it become the picture's row. False for an unknown filter.
bool unfilter(uchar* rows, int width, int height) {
  const std::vector<uchar> noRow(static_cast<std::size_t>(width), 0);
  const uchar* above = noRow.data();
  for (int y = 0; y < height; ++y, rows += width + 1) {
    uchar* row = rows + 1;
    switch (rows[0]) {
      case 0:
        break;
      case 1:
        undoLeftFilter(row, width);
        break;
      case 2:
        for (int x = 0; x < width; ++x) row[x] = static_cast<uchar>(row[x] + above[x]);
        break;
      case 3:
        row[0] = static_cast<uchar>(row[0] + (above[0] >> 1));
        for (int x = 1; x < width; ++x) row[x] = static_cast<uchar>(row[x] + ((row[x - 1] + above[x]) >> 1));
        break;
      case 4:
        row[0] = static_cast<uchar>(row[0] + above[0]);
        for (int x = 1; x < width; ++x) row[x] = static_cast<uchar>(row[x] + paeth(row[x - 1], above[x], above[x - 1]));
        break;
      default:
        return false;
    }
    above = row;
  }
  return true;
}

// The file's samples as a grey matrix over `scratch.inflated`, or nothing.
std::optional<cv::Mat> decode(const QByteArray& file, Scratch& scratch) {
  const std::optional<cv::Size> size = readChunks(file, scratch.compressed);
  if (!size) return std::nullopt;
  const std::size_t stride = static_cast<std::size_t>(size->width) + 1;
  const std::size_t inflatedBytes = stride * static_cast<std::size_t>(size->height);
  uchar* inflated = bufferOf(scratch.inflated, inflatedBytes);
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::size_t produced = 0;
  if (!inflater ||
      libdeflate_zlib_decompress(inflater.get(), scratch.compressed.data(), scratch.compressed.size(), inflated,
                                 inflatedBytes, &produced) != LIBDEFLATE_SUCCESS ||
      produced != inflatedBytes || !unfilter(inflated, size->width, size->height)) {
    return std::nullopt;
  }
  return cv::Mat(size->height, size->width, CV_8UC1, inflated + 1, stride);
}
}  // namespace plainGrey

// The mask as a grey matrix, empty when it cannot be read.
cv::Mat greyMask(const QString& path, Scratch& scratch) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    if (std::optional<cv::Mat> grey = plainGrey::decode(file.readAll(), scratch)) return *grey;
  }
  const platform::image::Image mask = platform::image::Image::fromFile(path);
  return mask.isNull() ? cv::Mat() : CVGrayscaleMat(mask);
}

}  // namespace

SBFrameFactory::MaskCells SBFrameFactory::findMaskCells(const QString& path, QSizeF dimension) {
  thread_local Scratch scratch;
  const cv::Mat grey = greyMask(path, scratch);
  if (grey.empty()) {
    qCWarning(lcProject).noquote() << QStringLiteral("Cannot read the mask picture %1").arg(QFileInfo(path).fileName());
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
