#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

namespace platform::ui {
class ImageView;
}

// An option of the style picker: a colour swatch or a pattern's picture with a
// white border, red while selected. Main thread.
class SBVocalyneVideoStyleOptionCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBVocalyneVideoStyleOptionCellID");

  SBVocalyneVideoStyleOptionCell();

  platform::ui::ImageView& styleOptionImageView() const { return *styleOptionImageView_; }

  void setSelected(bool selected) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> styleOptionImageView_;
};
