/*
 * Provides one shared clock for the process, created on the first request and read from the steady
 * clock, so its time never runs backwards.
 */
#include "platform/media/Clock.h"

#include <chrono>

namespace platform::media {

namespace {

class HostTimeClock final : public Clock {
 public:
  double currentTime() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

}  // namespace

std::shared_ptr<Clock> hostTimeClock() {
  static const std::shared_ptr<Clock> clock = std::make_shared<HostTimeClock>();
  return clock;
}

}  // namespace platform::media
