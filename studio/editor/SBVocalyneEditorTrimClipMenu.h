#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class Label;
class Slider;
}  // namespace platform::ui
class SBVideoTimeControl;

// The guide video's trim menu: the clip-trim strip with the time under its centre
// line on a red plate above it, Start and End buttons that take that time, and
// the zoom slider and rotate button of the video's placement in its cell (their
// actions are the editor's). Main thread.
class SBVocalyneEditorTrimClipMenu : public platform::ui::View {
 public:
  explicit SBVocalyneEditorTrimClipMenu(const QRectF& frame = {});

  SBVideoTimeControl& timeControl() const { return *timeControl_; }
  platform::ui::Button& startTimeButton() const { return *startTimeButton_; }
  platform::ui::Button& endTimeButton() const { return *endTimeButton_; }
  platform::ui::View& seekBackView() const { return *seekBackView_; }
  platform::ui::Label& seekTimeLabel() const { return *seekTimeLabel_; }
  platform::ui::Slider& zoomSlider() const { return *zoomSlider_; }
  platform::ui::Button& rotateButton() const { return *rotateButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBVideoTimeControl> timeControl_;
  std::shared_ptr<platform::ui::Button> startTimeButton_;
  std::shared_ptr<platform::ui::Button> endTimeButton_;
  std::shared_ptr<platform::ui::View> seekBackView_;
  std::shared_ptr<platform::ui::Label> seekTimeLabel_;
  std::shared_ptr<platform::ui::Slider> zoomSlider_;
  std::shared_ptr<platform::ui::Button> rotateButton_;
};
