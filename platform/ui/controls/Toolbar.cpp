/*
 * Places the views of bar button items in a row between two margins and tints the items from the
 * bar's style. Setting items swaps the views and asks for a layout, which measures the items,
 * shares out the spare width and sets the frames.
 */
#include "platform/ui/controls/Toolbar.h"

namespace platform::ui {

namespace {
constexpr double toolbarMargin = 16;
constexpr double spacing = 8;

double itemWidth(BarButtonItem& item) {
  if (item.width() > 0) return item.width();
  const auto view = item.view();
  return view ? view->sizeThatFits({}).width() : 0;
}
}  // namespace

Toolbar::Toolbar() { applyStyle(); }

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  for (const auto& item : items_) {
    if (auto view = item->view()) view->removeFromSuperview();
  }
  items_ = std::move(items);
  for (const auto& item : items_) {
    item->setTintColor(style_.tintColor);
    if (auto view = item->view()) addSubview(view);
  }
  setNeedsLayout();
}

void Toolbar::applyStyle() {
  setBackgroundColor(style_.barTintColor);
  for (const auto& item : items_) item->setTintColor(style_.tintColor);
}

void Toolbar::layoutSubviews() {
  double fixed = 0;
  int flexible = 0;
  for (const auto& item : items_) {
    if (item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace) {
      ++flexible;
    } else {
      fixed += itemWidth(*item) + spacing;
    }
  }
  // Each item counted in `fixed` added a gap, but the last needs none, so one is given back. At
  // 320 wide, with two 40-point items around a flexible space, 320 - 32 - 96 + 8 leaves 200, and
  // the second item runs from 264 to 304.
  const double free = qMax(0.0, bounds().width() - 2 * toolbarMargin - fixed + spacing);
  double x = toolbarMargin;
  for (const auto& item : items_) {
    if (item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace) {
      x += free / flexible;
      continue;
    }
    const double width = itemWidth(*item);
    if (auto view = item->view()) view->setFrame({x, 0, width, bounds().height()});
    x += width + spacing;
  }
}

}  // namespace platform::ui
