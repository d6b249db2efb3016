#pragma once

#include "platform/media/AudioProcessingTap.h"

#include <memory>

namespace platform::media {

// Takes one tap into use for one render and lets it go again on every way out:
// init and prepare now, unprepare and finalize when this goes. A null tap is
// left alone.
class AudioTapUse {
 public:
  AudioTapUse(std::shared_ptr<AudioProcessingTap> tap, const TapFormat& format, int maxFrames) : tap_(std::move(tap)) {
    if (!tap_) return;
    tap_->init();
    tap_->prepare(format, maxFrames);
  }
  ~AudioTapUse() {
    if (!tap_) return;
    tap_->unprepare();
    tap_->finalize();
  }
  AudioTapUse(const AudioTapUse&) = delete;
  AudioTapUse& operator=(const AudioTapUse&) = delete;

  AudioProcessingTap* tap() const { return tap_.get(); }

 private:
  std::shared_ptr<AudioProcessingTap> tap_;
};

}  // namespace platform::media
