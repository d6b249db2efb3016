#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace testsupport {

// A picture of `size` in one colour as the bytes of a file in `format` ("PNG", "JPEG", ...).
inline QByteArray encodedPicture(QSize size, const char* format, const QColor& colour = Qt::red) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes;
}

// A small JPEG whose frame header claims `declared` pixels, cut off after its first
// scan header: a few hundred bytes that ask a decoder for a huge picture.
inline QByteArray pictureDeclaring(QSize declared) {
  QByteArray bytes = encodedPicture({8, 8}, "JPEG");
  const qsizetype frame = bytes.indexOf("\xFF\xC0");
  const qsizetype scan = bytes.indexOf("\xFF\xDA");
  if (frame < 0 || scan < 0) return {};
  bytes[frame + 5] = char(declared.height() >> 8);
  bytes[frame + 6] = char(declared.height() & 0xFF);
  bytes[frame + 7] = char(declared.width() >> 8);
  bytes[frame + 8] = char(declared.width() & 0xFF);
  return bytes.left(scan + 20);
}

}  // namespace testsupport
