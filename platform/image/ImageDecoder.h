#pragma once

#include <QByteArray>
#include <QImage>

namespace platform::image {

// Decodes pictures that come from outside without letting their headers decide
// what is allocated: a picture that declares an edge longer than `maximumSide`
// is refused before any pixel is decoded, and the decoder's own allocations are
// capped to what a picture of that size needs. Any thread.
class ImageDecoder {
 public:
  // A null image for data that is not a picture or that passes the limit.
  static QImage decode(const QByteArray& data, int maximumSide);
};

}  // namespace platform::image
