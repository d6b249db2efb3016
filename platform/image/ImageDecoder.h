#pragma once

#include <QByteArray>
#include <QImage>

namespace platform::image {

// Decodes pictures that come from outside without letting their headers decide
// what is allocated: a picture that announces an edge longer than `maximumSide`
// (in its header, or a GIF in the canvas its frames are drawn on) is refused before
// any pixel is decoded. The bound is the picture's own: nothing here changes what
// any other decode in the process may allocate. Any thread.
class ImageDecoder {
 public:
  // The longest edge any caller may allow; Qt's process-wide allocation limit is
  // set once, before any thread starts, to what a picture of that edge needs.
  static constexpr int largestMaximumSide = 8192;

  // A null image for data that is not a picture or that passes the limit
  // (`maximumSide`, at most `largestMaximumSide`).
  static QImage decode(const QByteArray& data, int maximumSide);
};

}  // namespace platform::image
