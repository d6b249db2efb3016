#include "platform/ui/lists/ListScrollView.h"

namespace platform::ui {

void ListScrollView::setPressedItem(std::optional<IndexPath> item) {
  if (pressed_) highlightItem(*pressed_, false);
  pressed_ = item;
  if (pressed_) highlightItem(*pressed_, true);
}

void ListScrollView::touchesBegan(const Touch& touch) {
  ScrollView::touchesBegan(touch);
  setPressedItem(allowsSelection_ ? itemAt(touch.locationIn(*this)) : std::nullopt);
}

void ListScrollView::touchesMoved(const Touch& touch) {
  ScrollView::touchesMoved(touch);
  if (hasDragged()) setPressedItem(std::nullopt);
}

void ListScrollView::touchesEnded(const Touch& touch) {
  const std::optional<IndexPath> item = pressed_;
  ScrollView::touchesEnded(touch);
  setPressedItem(std::nullopt);
  if (!item || itemAt(touch.locationIn(*this)) != item) return;
  // A selection often closes the list's screen, and its delegate then still deselects
  // the item on the list it was handed: the list lives until the tap is handled.
  const auto alive = shared_from_this();
  tapItem(*item);
}

void ListScrollView::touchesCancelled(const Touch& touch) {
  ScrollView::touchesCancelled(touch);
  setPressedItem(std::nullopt);
}

}  // namespace platform::ui
