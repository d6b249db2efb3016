#pragma once

#include <QSizeF>

#include <functional>
#include <vector>

namespace platform::ui {

// Handed to the controllers while their window changes size (a rotation): each may
// ask for work to run inside the change's animation and for work to run once the
// change is done, when the views have their new frames and traits. The window owns
// it and runs the blocks in the order they were given. Main thread.
class TransitionCoordinator {
 public:
  using Block = std::function<void()>;

  explicit TransitionCoordinator(double duration) : duration_(duration) {}

  // Seconds the change animates over.
  double transitionDuration() const { return duration_; }
  // Either block may be empty.
  void animateAlongsideTransition(Block alongside, Block completion);

  // Called by the window: inside the change's animation, and once it has finished.
  void runAlongsideBlocks();
  void runCompletionBlocks();

 private:
  double duration_;
  std::vector<Block> alongside_;
  std::vector<Block> completions_;
};

}  // namespace platform::ui
