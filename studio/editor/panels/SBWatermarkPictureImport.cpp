/*
 * Reads a picture from a file or from bytes and returns it upright and scaled to cover a video.
 * Both entry points wrap their input in a QIODevice and hand it to scaledPicture, which checks the
 * size the reader reports before it decodes pixels. The side limit is applied twice, to the
 * decoded picture and to the final size.
 */
#include "studio/editor/panels/SBWatermarkPictureImport.h"

#include "platform/image/Image.h"
#include "platform/image/ImageOperations.h"
#include "studio/editor/Logging.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace {
// `size` shrunk proportionally so that no side exceeds `side`; unchanged when it fits.
QSizeF watermarkPictureImportCapped(QSizeF size, int side) {
  // 8000 x 6000 with a side of 4096 is scaled by 0.512 to 4096 x 3072.
  const double longest = std::max(size.width(), size.height());
  if (longest <= side) return size;
  return size * (side / longest);
}
}  // namespace

std::optional<QImage> SBWatermarkPictureImport::scaledPictureFromFile(const QString& path, QSizeF videoSize) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcEditor) << "the chosen watermark picture cannot be opened:" << file.errorString();
    return std::nullopt;
  }
  return scaledPicture(file, videoSize);
}

std::optional<QImage> SBWatermarkPictureImport::scaledPictureFromData(const QByteArray& data, QSizeF videoSize) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  return scaledPicture(buffer, videoSize);
}

std::optional<QImage> SBWatermarkPictureImport::scaledPicture(QIODevice& source, QSizeF videoSize) {
  QImageReader reader(&source);
  // The reported size is the stored one, before this rotation. The caps look at the longest side
  // or the area, so a quarter turn does not change them.
  reader.setAutoTransform(true);
  const QSize stored = reader.size();
  if (!stored.isValid() || stored.isEmpty()) {
    qCWarning(lcEditor) << "the chosen watermark picture cannot be read:" << reader.errorString();
    return std::nullopt;
  }
  // The product is taken in 64 bits, because 60000 x 60000 pixels would overflow an int.
  if (qint64(stored.width()) * stored.height() > maximumStoredPixels) {
    qCWarning(lcEditor) << "the chosen watermark picture is too large:" << stored;
    return std::nullopt;
  }
  const QSizeF decoded = watermarkPictureImportCapped(QSizeF(stored), maximumDecodedSide);
  // A very thin picture can round to nothing: 100000 x 10 shrinks to 4096 x 0.41, so each side is
  // raised to at least 1.
  if (decoded != QSizeF(stored)) reader.setScaledSize(decoded.toSize().expandedTo({1, 1}));
  QImage picture;
  if (!reader.read(&picture) || picture.isNull()) {
    qCWarning(lcEditor) << "the chosen watermark picture cannot be decoded:" << reader.errorString();
    return std::nullopt;
  }
  if (videoSize.isEmpty()) return picture;
  const QSizeF size(picture.size());
  // The larger ratio makes the picture cover the video: 1000 x 1000 for 1920 x 1080 takes 1.92 and
  // becomes 1920 x 1920. The cap that follows wins over covering, so 400 x 4000 ends near 410 x
  // 4096.
  const double fill = std::max(videoSize.width() / size.width(), videoSize.height() / size.height());
  const QSizeF target = watermarkPictureImportCapped(size * fill, maximumDecodedSide);
  return platform::image::imageByScalingToSize(platform::image::Image(picture), target).bitmap();
}
