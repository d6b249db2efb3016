#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace testsupport {

// Keeps `threads` cores busy for as long as it lives, as other programs on a loaded desktop do.
class CpuLoad {
 public:
  explicit CpuLoad(int threads) {
    for (int i = 0; i < threads; ++i)
      threads_.emplace_back([this] {
        volatile double sink = 0;
        while (!stopping_.load(std::memory_order_relaxed))
          for (int k = 0; k < 10000; ++k) sink = sink + k * 0.5;
      });
  }
  ~CpuLoad() {
    stopping_ = true;
    for (auto& thread : threads_) thread.join();
  }
  CpuLoad(const CpuLoad&) = delete;
  CpuLoad& operator=(const CpuLoad&) = delete;

 private:
  std::atomic<bool> stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace testsupport
