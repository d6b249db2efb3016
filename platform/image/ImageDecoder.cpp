#include "platform/image/ImageDecoder.h"

#include "platform/image/Logging.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace platform::image {

namespace {

// Qt's allocation limit is one static for the whole process, read by every decode on
// every thread: setting it per picture would make the cap of the last outside picture
// the cap of the program's own posters and masks. It is raised once, while the program
// loads and no other thread runs, to what the largest picture allowed here needs.
[[maybe_unused]] const bool processLimitRaised = [] {
  constexpr int bytesPerPixel = 4;
  constexpr int megabytes = ImageDecoder::largestMaximumSide * ImageDecoder::largestMaximumSide * bytesPerPixel >> 20;
  if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < megabytes) {
    QImageReader::setAllocationLimit(megabytes);
  }
  return true;
}();

bool tooLarge(const QSize& size, int maximumSide) {
  if (size.width() <= maximumSide && size.height() <= maximumSide) return false;
  qCWarning(lcImage) << "A picture of" << size << "is larger than the" << maximumSide << "pixels allowed";
  return true;
}

// A GIF's frames are drawn on a canvas of its logical screen's size, which its decoder
// allocates whole; the reader announces the first frame's extent instead when the
// canvas looks implausibly large beside it. Invalid for any other file.
QSize gifCanvas(const QByteArray& data) {
  if (!data.startsWith("GIF8") || data.size() < 10) return {};
  const auto* header = reinterpret_cast<const uchar*>(data.constData());
  return {qFromLittleEndian<quint16>(header + 6), qFromLittleEndian<quint16>(header + 8)};
}

}  // namespace

QImage ImageDecoder::decode(const QByteArray& data, int maximumSide) {
  maximumSide = std::min(maximumSide, largestMaximumSide);
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize declared = reader.size();
  if (!declared.isValid() || declared.isEmpty()) return {};
  if (tooLarge(declared.expandedTo(gifCanvas(data)), maximumSide)) return {};
  // A GIF may still draw a frame beyond what it announced.
  QImage image;
  if (!reader.read(&image) || tooLarge(image.size(), maximumSide)) return {};
  return image;
}

}  // namespace platform::image
