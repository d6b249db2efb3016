#pragma once

#include "platform/ui/controls/BarStyle.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

#include <functional>
#include <memory>

namespace platform::ui {

// The bar above a navigation stack: the top item's title and buttons, and a back
// button (the previous item's back item, or its title) when there is a way back.
class NavigationBar : public View {
 public:
  static constexpr double height = 44;

  NavigationBar();

  // `previous` is the item below the top one, null at the root.
  void showItems(NavigationItem* top, NavigationItem* previous);
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

  BarStyle& style() { return style_; }
  const BarStyle& style() const { return style_; }
  void setTitleTextAttributes(const Font& font, const QColor& color);
  void applyStyle();
  // A picture stretched over the whole bar, in place of its tint; null: the tint.
  void setBackgroundImage(const QImage& image);
  // A line drawn along the bar's lower edge, below it, as tall as the picture; null: none.
  void setShadowImage(const QImage& image);

  Label& titleLabel() const { return *titleLabel_; }
  Button* backButton() const { return backButton_->isHidden() ? nullptr : backButton_.get(); }

  void layoutSubviews() override;

 private:
  void placeItemView(const std::shared_ptr<BarButtonItem>& item, std::shared_ptr<View>& slot);

  BarStyle style_;
  std::shared_ptr<ImageView> backgroundImageView_;
  std::shared_ptr<ImageView> shadowImageView_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<View> rightView_;
  std::shared_ptr<View> titleView_;
  std::function<void()> backAction_;
};

}  // namespace platform::ui
