#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

class QIODevice;

// Turns a picture chosen for the image watermark into the one the watermark shows:
// read upright, then scaled proportionally to cover the project video. Pictures from
// the library can be huge or broken, so reading is bounded: a picture whose stored
// size exceeds `maximumStoredPixels` is refused unread, a larger one than
// `maximumDecodedSide` is decoded at a reduced size, and the scaled result never has
// a side beyond `maximumDecodedSide`. Any thread.
class SBWatermarkPictureImport {
 public:
  static constexpr qint64 maximumStoredPixels = 200'000'000;
  static constexpr int maximumDecodedSide = 4096;

  // None when the picture cannot be read or is refused; the reason is logged.
  static std::optional<QImage> scaledPictureFromFile(const QString& path, QSizeF videoSize);
  static std::optional<QImage> scaledPictureFromData(const QByteArray& data, QSizeF videoSize);

 private:
  static std::optional<QImage> scaledPicture(QIODevice& source, QSizeF videoSize);
};
