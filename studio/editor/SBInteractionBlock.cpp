/*
 * Makes the application ignore interaction events from construction until end() or destruction;
 * ended_ keeps the two from ending it twice.
 */
#include "studio/editor/SBInteractionBlock.h"

#include "platform/ui/controllers/Application.h"

using platform::ui::Application;

SBInteractionBlock::SBInteractionBlock() { Application::shared().beginIgnoringInteractionEvents(); }

SBInteractionBlock::~SBInteractionBlock() { end(); }

void SBInteractionBlock::end() {
  if (ended_) return;
  ended_ = true;
  Application::shared().endIgnoringInteractionEvents();
}
