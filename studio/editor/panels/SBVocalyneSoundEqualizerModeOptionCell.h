#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// One equaliser set of the set picker: its picture over its name, with a red
// line under it while the set is selected.
class SBVocalyneSoundEqualizerModeOptionCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneSoundEqualizerModeOptionCellID");

  explicit SBVocalyneSoundEqualizerModeOptionCell(const QString& reuseIdentifier = cellReuseIdentifier);

  platform::ui::ImageView& equalizerPresetImageView() const { return *equalizerPresetImageView_; }
  platform::ui::Label& equalizerLabel() const { return *equalizerLabel_; }
  platform::ui::View& selectedLineView() const { return *selectedLineView_; }

  void setSelected(bool selected) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> equalizerPresetImageView_;
  std::shared_ptr<platform::ui::Label> equalizerLabel_;
  std::shared_ptr<platform::ui::View> selectedLineView_;
};
