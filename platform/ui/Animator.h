#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Timer;
}

namespace platform::ui {

// Runs view animations on the main loop. Changes take effect at once; what waits
// for the animation's time is the completion, which always runs exactly once.
class Animator {
 public:
  using Completion = std::function<void(bool finished)>;

  static Animator& shared();

  void animate(double duration, const std::function<void()>& changes, Completion completion);
  // Ends every running animation now, running the completions in start order.
  void finishAll();
  size_t runningCount() const { return running_.size(); }

 private:
  struct Running {
    int id;
    Completion completion;
    std::shared_ptr<Timer> timer;
  };
  void finish(int id);

  int nextId_ = 0;
  std::vector<Running> running_;
};

}  // namespace platform::ui
