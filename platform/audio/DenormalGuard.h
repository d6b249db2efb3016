#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define PLATFORM_AUDIO_HAS_MXCSR 1
#endif

namespace platform::audio {

// Flushes denormal floats to zero for the life of the object, on the calling
// thread: decaying filter and reverb tails would otherwise slow to a crawl.
class DenormalGuard {
 public:
#ifdef PLATFORM_AUDIO_HAS_MXCSR
  DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | flushToZero | denormalsAreZero); }
  ~DenormalGuard() { _mm_setcsr(saved_); }
#else
  DenormalGuard() = default;
#endif
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

 private:
  static constexpr unsigned flushToZero = 0x8000;
  static constexpr unsigned denormalsAreZero = 0x0040;
  [[maybe_unused]] unsigned saved_ = 0;
};

}  // namespace platform::audio