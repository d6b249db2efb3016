#include "platform/image/ImageDecoder.h"

#include "platform/image/Logging.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace platform::image {

namespace {
bool tooLarge(const QSize& size, int maximumSide) {
  if (size.width() <= maximumSide && size.height() <= maximumSide) return false;
  qCWarning(lcImage) << "A picture of" << size << "is larger than the" << maximumSide << "pixels allowed";
  return true;
}
}  // namespace

QImage ImageDecoder::decode(const QByteArray& data, int maximumSide) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize declared = reader.size();
  if (!declared.isValid() || declared.isEmpty()) return {};
  if (tooLarge(declared, maximumSide)) return {};
  // Four bytes a pixel, with room for the decoder's own rows.
  const double megabytes = 2.0 * declared.width() * declared.height() * 4 / (1024 * 1024);
  reader.setAllocationLimit(int(std::ceil(megabytes)) + 1);
  // A GIF may declare one size in its header and draw a frame of another.
  QImage image;
  if (!reader.read(&image) || tooLarge(image.size(), maximumSide)) return {};
  return image;
}

}  // namespace platform::image
