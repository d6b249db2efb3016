#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <memory>

// One effect slider row of the sound panel (the Custom page's five sliders and the
// Processor page's noise gate): a caption, the slider with its end pictures, an
// "Edit" button the Processor page shows, and a divider. The slider starts at 0 on
// a -1 to 1 range until the panel sets its row's range. The row is not an
// accessibility element; its slider and button are. Main thread only.
class SBVocalyneVolumeSliderCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneVolumeSliderCellID");
  static inline const QString processorCellReuseIdentifier = QStringLiteral("SBVocalyneProcessorSliderCellID");

  explicit SBVocalyneVolumeSliderCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Slider& controlSlider() const { return *controlSlider_; }
  platform::ui::View& lineDivider() const { return *lineDivider_; }
  platform::ui::Label& sliderTypeLabel() const { return *sliderTypeLabel_; }
  platform::ui::Button& customEditButton() const { return *customEditButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Slider> controlSlider_;
  std::shared_ptr<platform::ui::View> lineDivider_;
  std::shared_ptr<platform::ui::Label> sliderTypeLabel_;
  std::shared_ptr<platform::ui::Button> customEditButton_;
};
