#pragma once

#include "platform/ui/lists/TableViewCell.h"
#include "studio/common/SBAppPermissionRow.h"

// A permission row of the permission card: a button-like body with the permission's
// picture and title, outlined in red while the permission is missing and green once it
// is granted. One accessibility element. Main thread only.
class SBAppPermissionCell : public platform::ui::TableViewCell, public SBAppPermissionRow {
 public:
  explicit SBAppPermissionCell(const QString& reuseIdentifier);

  platform::ui::Label& permissionLabel() override { return textLabel(); }
  platform::ui::ImageView& permissionImageView() override { return imageView(); }
  bool permissionItemSelected() const { return permissionItemSelected_; }
  void setPermissionSelected(bool granted) override;
  void setHighlighted(bool highlighted, bool animated) override;

 private:
  void showState();

  bool permissionItemSelected_ = false;
};
