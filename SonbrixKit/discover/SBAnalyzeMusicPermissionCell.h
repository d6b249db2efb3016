#pragma once

#include "platform/ui/lists/TableViewCell.h"

// A choice row of the music-library card: red on white, dark while pressed, white on
// green once granted.
class SBAnalyzeMusicPermissionCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBAnalyzeMusicPermissionCellID");

  explicit SBAnalyzeMusicPermissionCell(const QString& reuseIdentifier = cellReuseIdentifier);

  bool permissionItemSelected() const { return permissionItemSelected_; }
  void setPermissionSelected(bool granted);
  platform::ui::View& backgroundButtonView() const { return *backgroundButtonView_; }

  void setHighlighted(bool highlighted, bool animated) override;
  void layoutSubviews() override;

 private:
  void showColours(bool pressed);

  bool permissionItemSelected_ = false;
  std::shared_ptr<platform::ui::View> backgroundButtonView_;
};
