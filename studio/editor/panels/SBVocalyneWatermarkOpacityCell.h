#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class Slider;
}

// The watermark's opacity row: "Opacity:" over a slider from 0.2 to 1.0 between a
// faint and a solid mark. Main thread only.
class SBVocalyneWatermarkOpacityCell : public platform::ui::TableViewCell {
 public:
  static constexpr double minimumOpacity = 0.2;
  static constexpr double maximumOpacity = 1.0;

  SBVocalyneWatermarkOpacityCell(Style style, const QString& reuseIdentifier);

  platform::ui::Label& opacityLabel() const { return *opacityLabel_; }
  platform::ui::Slider& opacitySlider() const { return *opacitySlider_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> opacityLabel_;
  std::shared_ptr<platform::ui::Slider> opacitySlider_;
  std::shared_ptr<platform::ui::ImageView> minimumValueImageView_;
  std::shared_ptr<platform::ui::ImageView> maximumValueImageView_;
};
