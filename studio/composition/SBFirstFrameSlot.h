#pragma once

#include "platform/image/LazyImage.h"

#include <mutex>

// The first picture a compositor composes for an instruction: filled once on the
// rendering queue, read later (as a poster) on any thread.
class SBFirstFrameSlot {
 public:
  bool isEmpty() const {
    std::lock_guard guard(mutex_);
    return image_.isNull();
  }
  platform::image::LazyImage image() const {
    std::lock_guard guard(mutex_);
    return image_;
  }
  // Keeps `image` unless a picture is already there.
  void fill(const platform::image::LazyImage& image) {
    std::lock_guard guard(mutex_);
    if (image_.isNull()) image_ = image;
  }

 private:
  mutable std::mutex mutex_;
  platform::image::LazyImage image_;
};
