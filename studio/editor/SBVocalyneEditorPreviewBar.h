#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class Label;
class Slider;
}  // namespace platform::ui

// The editor's play and time bar: play button, current time, time slider, remaining
// time and a header line. The editor sets its times, slider value and play state;
// the bar only gives itself its look. Main thread only.
class SBVocalyneEditorPreviewBar : public platform::ui::View {
 public:
  static constexpr double height = 44;

  SBVocalyneEditorPreviewBar();

  platform::ui::Button& playButton() const { return *playButton_; }
  platform::ui::Label& currentTimeLabel() const { return *currentTimeLabel_; }
  platform::ui::Slider& timeSlider() const { return *timeSlider_; }
  platform::ui::Label& remainingTimeLabel() const { return *remainingTimeLabel_; }
  platform::ui::View& lineHeaderView() const { return *lineHeaderView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> playButton_;
  std::shared_ptr<platform::ui::Label> currentTimeLabel_;
  std::shared_ptr<platform::ui::Slider> timeSlider_;
  std::shared_ptr<platform::ui::Label> remainingTimeLabel_;
  std::shared_ptr<platform::ui::View> lineHeaderView_;
};
