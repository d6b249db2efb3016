/*
 * Wraps a screen in a navigation stack with black bars and white controls. The toolbar takes a
 * copy of the navigation bar's finished style, so the style must be complete before that copy.
 */
#include "app/SBAppBlackBarStack.h"

std::shared_ptr<platform::ui::NavigationController> sbAppBlackBarStack(
    std::shared_ptr<platform::ui::ViewController> root) {
  using namespace platform::ui;
  auto stack = std::make_shared<NavigationController>(std::move(root));
  BarStyle& style = stack->navigationBar().style();
  style.kind = BarStyle::Kind::Black;
  style.barTintColor = Qt::black;
  style.tintColor = Qt::white;
  stack->navigationBar().applyStyle();
  stack->toolbar().style() = style;
  stack->toolbar().applyStyle();
  return stack;
}
