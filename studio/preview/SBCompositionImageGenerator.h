#pragma once

#include "platform/foundation/Error.h"
#include "platform/image/Image.h"
#include "platform/media/MediaTime.h"

#include <QSize>

#include <memory>

namespace platform::media {
class Composition;
struct VideoComposition;
}  // namespace platform::media

// Stills of a composition as its video composition composes them: the frame
// shown at a requested time, scaled down to fit `maximumSize` (empty: as
// composed). Each request composes afresh. One thread at a time.
class SBCompositionImageGenerator {
 public:
  SBCompositionImageGenerator(std::shared_ptr<const platform::media::Composition> composition,
                              std::shared_ptr<const platform::media::VideoComposition> videoComposition);

  QSize maximumSize() const { return maximumSize_; }
  void setMaximumSize(const QSize& size) { maximumSize_ = size; }

  // Null with `error` filled when nothing can be composed at `time`.
  platform::image::Image copyImageAtTime(const platform::media::MediaTime& time,
                                         platform::foundation::Error* error) const;

 private:
  std::shared_ptr<const platform::media::Composition> composition_;
  std::shared_ptr<const platform::media::VideoComposition> videoComposition_;
  QSize maximumSize_;
};
