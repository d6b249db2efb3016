/*
 * Queues blocks for a size change and runs each queue once, in order; `std::exchange` empties the
 * list first, so a block may queue more without disturbing the loop.
 */
#include "platform/ui/controllers/TransitionCoordinator.h"

#include <utility>

namespace platform::ui {

void TransitionCoordinator::animateAlongsideTransition(Block alongside, Block completion) {
  if (alongside) alongside_.push_back(std::move(alongside));
  if (completion) completions_.push_back(std::move(completion));
}

void TransitionCoordinator::runAlongsideBlocks() {
  for (const Block& block : std::exchange(alongside_, {})) block();
}

void TransitionCoordinator::runCompletionBlocks() {
  for (const Block& block : std::exchange(completions_, {})) block();
}

}  // namespace platform::ui
