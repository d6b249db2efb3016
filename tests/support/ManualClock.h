#pragma once

#include "platform/media/Clock.h"

#include <atomic>

namespace testsupport {

// A host clock that stands where the test puts it.
class ManualClock final : public platform::media::Clock {
 public:
  explicit ManualClock(double seconds = 0) : seconds_(seconds) {}
  double currentTime() const override { return seconds_; }
  void setTime(double seconds) { seconds_ = seconds; }

 private:
  std::atomic<double> seconds_;
};

}  // namespace testsupport
