#pragma once

#include <QImage>

namespace platform::image {

// An 8-bit grey image mask. Samples act as inverse coverage: where a sample is 0
// the masked picture shows fully, where it is 255 not at all.
class ImageMask {
 public:
  // Draws `source` over black into a grey buffer whose rows are padded to 16 bytes,
  // so transparent parts of the source become 0.
  static ImageMask fromImage(const QImage& source);

  bool isNull() const { return samples_.isNull(); }
  const QImage& samples() const { return samples_; }
  // The picture with the mask stretched over it.
  QImage apply(const QImage& picture) const;

 private:
  QImage samples_;
  QByteArray buffer_;
};

}  // namespace platform::image