#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// One instrument tile of the editors' instrument strip: its picture (bordered while
// selected), a check or add mark at the corner, and its name under it. The editor
// fills it. Main thread.
class SBUserEditProfileCatInfoOptionTypeCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfileCatInfoOptionTypeCellID");
  static constexpr double pictureSide = 64;
  static constexpr double width = 64;
  static constexpr double height = 90;
  explicit SBUserEditProfileCatInfoOptionTypeCell(const QString& reuseIdentifier);

  platform::ui::ImageView& optionImageView() const { return *image_; }
  platform::ui::ImageView& optionCheckImageView() const { return *check_; }
  platform::ui::Label& optionLabel() const { return *label_; }
  // Shows the instrument at `index` of the instrument table, bordered and checked
  // while `selected`; the label and the border take `tint`.
  void showInstrument(int index, bool selected, const QColor& tint);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> image_;
  std::shared_ptr<platform::ui::ImageView> check_;
  std::shared_ptr<platform::ui::Label> label_;
};
