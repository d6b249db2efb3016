#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// A video filter of the filter strip: its thumbnail with a white border (red while
// selected) over its name. The cell is read as one element. Main thread.
class SBVocalyneVideoFilterCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBVocalyneVideoFilterCellIdentifier");

  SBVocalyneVideoFilterCell();

  platform::ui::ImageView& filterImage() const { return *filterImage_; }
  platform::ui::Label& filterLabel() const { return *filterLabel_; }

  void setSelected(bool selected) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> filterImage_;
  std::shared_ptr<platform::ui::Label> filterLabel_;
};
