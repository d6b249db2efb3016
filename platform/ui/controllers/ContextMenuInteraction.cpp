/*
 * Opens a context menu over the window when a long press begins on the recognizer's view. The
 * provider is asked at that moment, and the window then holds the menu; only a weak reference
 * stays here, enough to refuse a second menu while one is open.
 */
#include "platform/ui/controllers/ContextMenuInteraction.h"

#include "platform/ui/controllers/ContextMenuView.h"
#include "platform/ui/views/Window.h"

namespace platform::ui {

ContextMenuInteraction::ContextMenuInteraction(Provider provider) : provider_(std::move(provider)) {
  // A held press that opened a menu cancels the touch, so lifting never also taps the row.
  setAction([this](GestureRecognizer& recognizer) {
    if (recognizer.state() == State::Began) showMenu(recognizer.locationInView(view()));
  });
}

ContextMenuView* ContextMenuInteraction::shownMenu() const {
  const auto menu = shown_.lock();
  // A closed menu can live on while something still holds it, so having a superview is what counts
  // as shown.
  return menu && menu->superview() ? menu.get() : nullptr;
}

bool ContextMenuInteraction::showMenu(const QPointF& locationInView) {
  Window* window = view() ? view()->window() : nullptr;
  if (!window || shownMenu()) return false;
  const auto configuration = provider_(locationInView);
  if (!configuration) return false;
  auto menu = std::make_shared<ContextMenuView>(*configuration, window->bounds());
  shown_ = menu;
  window->addSubview(menu);
  return true;
}

}  // namespace platform::ui
