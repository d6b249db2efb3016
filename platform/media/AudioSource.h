#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AudioFormat.h"

#include <memory>

namespace platform::media {

class AssetReader;

// Sound that a composition's audio track plays from something other than a
// file: a stream that arrives while it plays. Readers are opened and used on
// any thread, one thread per reader.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // A reader of the source's sound at `format` (float, interleaved), or null
  // with `error` filled when the source cannot give that format.
  virtual std::unique_ptr<AssetReader> openReader(const PcmFormat& format, foundation::Error* error) = 0;
};

}  // namespace platform::media
