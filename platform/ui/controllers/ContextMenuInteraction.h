#pragma once

#include "platform/ui/controllers/ContextMenu.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"

#include <QPointF>

#include <optional>

namespace platform::ui {

class ContextMenuView;

// The context menu of a view: a press held on it, or a secondary click, asks the
// provider for a menu at that point (in the view's coordinates) and, when it gives
// one, shows it over the window. Main thread.
class ContextMenuInteraction : public LongPressGestureRecognizer {
 public:
  using Provider = std::function<std::optional<ContextMenuConfiguration>(const QPointF& locationInView)>;

  explicit ContextMenuInteraction(Provider provider);

  // Shows the menu for `locationInView`; false when the provider offers none or the
  // view is in no window.
  bool showMenu(const QPointF& locationInView);
  // The menu on screen, or null once it closed.
  ContextMenuView* shownMenu() const;

 private:
  Provider provider_;
  std::weak_ptr<ContextMenuView> shown_;
};

}  // namespace platform::ui
