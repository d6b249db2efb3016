#pragma once

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/BarStyle.h"
#include "platform/ui/views/View.h"

#include <memory>
#include <vector>

namespace platform::ui {

// A bar of items laid out in a row; flexible spaces share what is left over.
class Toolbar : public View {
 public:
  static constexpr double height = 44;

  Toolbar();

  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<BarButtonItem>> items);
  BarStyle& style() { return style_; }
  // Applies the style's colours to the bar and its items.
  void applyStyle();

  void layoutSubviews() override;

 private:
  std::vector<std::shared_ptr<BarButtonItem>> items_;
  BarStyle style_;
};

}  // namespace platform::ui
