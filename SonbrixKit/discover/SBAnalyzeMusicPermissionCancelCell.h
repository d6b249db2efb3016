#pragma once

#include "platform/ui/lists/TableViewCell.h"

// The Cancel row of the music-library card: dark text on white, white on dark while pressed.
class SBAnalyzeMusicPermissionCancelCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBAnalyzeMusicPermissionCancelCellID");

  explicit SBAnalyzeMusicPermissionCancelCell(const QString& reuseIdentifier = cellReuseIdentifier);

  platform::ui::View& backgroundButtonView() const { return *backgroundButtonView_; }
  platform::ui::Label& cancelLabel() const { return textLabel(); }

  void setHighlighted(bool highlighted, bool animated) override;
  void layoutSubviews() override;

 private:
  void showColours(bool pressed);

  std::shared_ptr<platform::ui::View> backgroundButtonView_;
};
