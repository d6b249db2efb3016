#pragma once

#include "platform/ui/lists/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// A button row of the notification prompt: the picture and the title in a bordered
// box, red on white, white on green once chosen, white on dark while pressed.
class SBActivityPermissionCell : public platform::ui::TableViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBActivityPermissionCellID");

  SBActivityPermissionCell();

  void setPermissionSelected(bool selected);
  bool permissionItemSelected() const { return selected_; }
  void setHighlighted(bool highlighted, bool animated) override;
  platform::ui::ImageView& permissionImageView() const { return *image_; }
  platform::ui::Label& permissionLabel() const { return *label_; }
  void layoutSubviews() override;

 private:
  void showColours(bool pressed);

  std::shared_ptr<platform::ui::View> box_;
  std::shared_ptr<platform::ui::ImageView> image_;
  std::shared_ptr<platform::ui::Label> label_;
  bool selected_ = false;
};
