/*
 * Pairs one begin call on the shared application with one end call; the flag keeps the destructor
 * from ending twice after `end()`.
 */
#include "platform/ui/controllers/InteractionBlock.h"

#include "platform/ui/controllers/Application.h"

namespace platform::ui {

InteractionBlock::InteractionBlock() { Application::shared().beginIgnoringInteractionEvents(); }

InteractionBlock::~InteractionBlock() { end(); }

void InteractionBlock::end() {
  if (ended_) return;
  ended_ = true;
  Application::shared().endIgnoringInteractionEvents();
}

}  // namespace platform::ui
