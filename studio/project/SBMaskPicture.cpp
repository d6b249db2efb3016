#include "studio/project/SBMaskPicture.h"

#include "platform/image/Image.h"
#include "platform/image/ImageMatrixBridge.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace {

uchar* bufferOf(std::vector<uchar>& backing, std::size_t bytes) {
  if (backing.size() < bytes) backing.resize(bytes);
  return backing.data();
}

void releaseIfLarge(std::vector<uchar>& backing) {
  if (backing.capacity() > SBMaskPicture::retainedBytes) std::vector<uchar>().swap(backing);
}

// Plain grey PNG files: 8-bit grey samples, not interlaced, no transparent grey value. Their
// samples are exactly the grey matrix the picture path draws, and the masks are all of this
// kind, so they are decoded here: libdeflate inflates their long runs of equal bytes many
// times faster than the general decoder. Any other file, or one failing a check, is left to
// the picture path, which then decides whether it can be read.
namespace plainGrey {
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
      if (!plain || width == 0 || height == 0 || width > SBMaskPicture::largestSide ||
          height > SBMaskPicture::largestSide)
        return std::nullopt;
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

// The file's samples as a grey matrix over `inflated`, or nothing.
std::optional<cv::Mat> decode(const QByteArray& file, std::vector<uchar>& compressed,
                              std::vector<uchar>& inflatedBuffer) {
  const std::optional<cv::Size> size = readChunks(file, compressed);
  if (!size) return std::nullopt;
  const std::size_t stride = static_cast<std::size_t>(size->width) + 1;
  const std::size_t inflatedBytes = stride * static_cast<std::size_t>(size->height);
  uchar* inflated = bufferOf(inflatedBuffer, inflatedBytes);
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::size_t produced = 0;
  if (!inflater ||
      libdeflate_zlib_decompress(inflater.get(), compressed.data(), compressed.size(), inflated, inflatedBytes,
                                 &produced) != LIBDEFLATE_SUCCESS ||
      produced != inflatedBytes || !unfilter(inflated, size->width, size->height)) {
    return std::nullopt;
  }
  return cv::Mat(size->height, size->width, CV_8UC1, inflated + 1, stride);
}
}  // namespace plainGrey

// Pictures of other kinds go through the picture path, once their size is known to fit.
bool fitsAMask(const QString& path) {
  const QSize size = QImageReader(path).size();
  return size.isValid() && size.width() <= SBMaskPicture::largestSide && size.height() <= SBMaskPicture::largestSide;
}

}  // namespace

cv::Mat SBMaskPicture::read(const QString& path) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    if (std::optional<cv::Mat> grey = plainGrey::decode(file.readAll(), compressed_, inflated_)) return *grey;
  }
  if (!fitsAMask(path)) return {};
  const platform::image::Image mask = platform::image::Image::fromFile(path);
  return mask.isNull() ? cv::Mat() : platform::image::CVGrayscaleMat(mask);
}

cv::Mat SBMaskPicture::framedMatrix(int rows, int columns) {
  return cv::Mat(rows, columns, CV_8UC1,
                 bufferOf(framed_, static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)));
}

void SBMaskPicture::releaseLargeBuffers() {
  releaseIfLarge(compressed_);
  releaseIfLarge(inflated_);
  releaseIfLarge(framed_);
}
