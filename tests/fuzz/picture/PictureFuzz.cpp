// Pictures from outside as the image cache decodes them: artwork, avatars and
// thumbnails. Whatever a header declares, what comes back is null or fits the limit.
#include "platform/image/ImageDecoder.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  constexpr int maximumSide = 1024;
  const QImage image = platform::image::ImageDecoder::decode(fuzzsupport::bytes(data, size), maximumSide);
  if (image.width() > maximumSide || image.height() > maximumSide) std::abort();
  return 0;
}
