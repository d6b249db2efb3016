/*
 * Reads the idiom from the key window's traits on every call, so nothing is cached from before a
 * window exists.
 */
#include "SonbrixKit/social/SBTabletIdiom.h"

#include "platform/ui/controllers/Application.h"
#include "platform/ui/views/Window.h"

bool SBTabletIdiom() {
  const platform::ui::Window* window = platform::ui::Application::shared().keyWindow();
  return window && window->traitCollection().userInterfaceIdiom == platform::ui::UserInterfaceIdiom::Pad;
}
