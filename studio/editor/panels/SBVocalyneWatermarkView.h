#pragma once

#include "platform/ui/views/View.h"

#include <memory>
#include <vector>

namespace platform::ui {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
class TableView;
}  // namespace platform::ui

// The watermark panel's root view: the settings table, and the font list with its
// header bar and close button, which slides up over the settings when opened. A red
// line marks the edge the panel meets the grid at (kept hidden). Main thread only.
class SBVocalyneWatermarkView : public platform::ui::View {
 public:
  static constexpr double fontHeaderHeight = 44;
  static constexpr double fontListDuration = 0.3;

  SBVocalyneWatermarkView();

  platform::ui::TableView& watermarkTableView() const { return *watermarkTableView_; }
  platform::ui::TableView& fontTableView() const { return *fontTableView_; }
  // The header bar of the font list.
  platform::ui::View& fontTitleLabel() const { return *fontTitleLabel_; }
  platform::ui::Label& fontLabel() const { return *fontLabel_; }
  platform::ui::Button& closeButton() const { return *closeButton_; }
  platform::ui::ImageView& imageView() const { return *imageView_; }
  // What keeps the font list collapsed while it is closed.
  const std::shared_ptr<platform::ui::LayoutConstraint>& fontHeightConstraint() const { return fontHeightConstraint_; }
  // What places the open font list; empty while it is closed.
  const std::vector<std::shared_ptr<platform::ui::LayoutConstraint>>& addedConstraints() const {
    return addedConstraints_;
  }
  platform::ui::Layer& lineLayer() const { return *lineLayer_; }

  // Slides the font list up under its header (true) or away (false) in 0.3 s.
  void showFontTableView(bool show);

  void layoutSubviews() override;

 private:
  void pin(const QString& format);

  std::shared_ptr<platform::ui::TableView> watermarkTableView_;
  std::shared_ptr<platform::ui::TableView> fontTableView_;
  std::shared_ptr<platform::ui::View> fontTitleLabel_;
  std::shared_ptr<platform::ui::Label> fontLabel_;
  std::shared_ptr<platform::ui::Button> closeButton_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::LayoutConstraint> fontHeightConstraint_;
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> addedConstraints_;
  std::shared_ptr<platform::ui::Layer> lineLayer_;
};
