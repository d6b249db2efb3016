#pragma once

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// What the permission card needs of the cell of a permission row (the cell class
// itself belongs to the share screens): its label, its image and its granted look.
class SBAppPermissionRow {
 public:
  virtual ~SBAppPermissionRow() = default;
  virtual platform::ui::Label& permissionLabel() = 0;
  virtual platform::ui::ImageView& permissionImageView() = 0;
  virtual void setPermissionSelected(bool granted) = 0;
};
