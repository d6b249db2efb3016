#pragma once

namespace platform::ui {

// Makes the application ignore interaction events from creation until `end()` or
// destruction, whichever comes first. Held by the completions of a multi-step
// operation, it gives input back when the operation finishes and also when its
// chain is dropped on the way (its owner gone, a step that never reports).
// Main thread only.
class InteractionBlock {
 public:
  InteractionBlock();
  ~InteractionBlock();
  InteractionBlock(const InteractionBlock&) = delete;
  InteractionBlock& operator=(const InteractionBlock&) = delete;

  // Takes interaction events again; later calls do nothing.
  void end();

 private:
  bool ended_ = false;
};

}  // namespace platform::ui
