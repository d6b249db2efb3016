#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

namespace platform::ui {
class ImageView;
class Layer;
}  // namespace platform::ui

// A tab of the style picker: the pack's picture with a white border (red while
// selected) and a thin separator along its right edge. Main thread.
class SBVocalyneVideoStyleCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBVocalyneVideoStyleCellID");

  SBVocalyneVideoStyleCell();

  platform::ui::ImageView& styleImageView() const { return *styleImageView_; }
  bool isLineLayerHidden() const;
  void setLineLayerHidden(bool hidden);

  void setSelected(bool selected) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> styleImageView_;
  std::shared_ptr<platform::ui::Layer> lineLayer_;
};
