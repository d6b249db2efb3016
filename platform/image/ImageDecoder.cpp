#include "platform/image/ImageDecoder.h"

#include "platform/image/Logging.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace platform::image {

QImage ImageDecoder::decode(const QByteArray& data, int maximumSide) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize declared = reader.size();
  if (!declared.isValid() || declared.isEmpty()) return {};
  if (declared.width() > maximumSide || declared.height() > maximumSide) {
    qCWarning(lcImage) << "A picture of" << declared << "is larger than the" << maximumSide << "pixels allowed";
    return {};
  }
  // Four bytes a pixel, with room for the decoder's own rows.
  const double megabytes = 2.0 * declared.width() * declared.height() * 4 / (1024 * 1024);
  reader.setAllocationLimit(int(std::ceil(megabytes)) + 1);
  QImage image;
  return reader.read(&image) ? image : QImage();
}

}  // namespace platform::image
