#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class CollectionView;
class Label;
}  // namespace platform::ui
class SBVocalyneSoundEqualizerPreseAccessibilityElement;

// The Equalizer page's first row: "Presets:" and the horizontal picker of the
// equaliser sets, which a screen reader reaches as one adjustable element. The
// panel is the picker's data source and delegate.
class SBVocalyneSoundEqualizerPresetModeCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneSoundEqualizerPresetModeCellID");

  explicit SBVocalyneSoundEqualizerPresetModeCell(const QString& reuseIdentifier = cellReuseIdentifier);

  platform::ui::Label& presetLabel() const { return *presetLabel_; }
  // The set picker.
  platform::ui::CollectionView& modeCollectionView() const { return *modeCollectionView_; }
  SBVocalyneSoundEqualizerPreseAccessibilityElement& modeAccessibilityElement() const {
    return *modeAccessibilityElement_;
  }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> presetLabel_;
  std::shared_ptr<platform::ui::CollectionView> modeCollectionView_;
  std::shared_ptr<SBVocalyneSoundEqualizerPreseAccessibilityElement> modeAccessibilityElement_;
};
