#pragma once

#include "platform/ui/lists/TableViewCell.h"

namespace platform::ui {
class Label;
}

// The notification prompt's "Cancel" row: dark on white, white on dark while pressed.
class SBActivityPermissionCancelCell : public platform::ui::TableViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBActivityPermissionCancelCellID");

  SBActivityPermissionCancelCell();

  void setHighlighted(bool highlighted, bool animated) override;
  platform::ui::Label& cancelLabel() const { return *label_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> box_;
  std::shared_ptr<platform::ui::Label> label_;
};
