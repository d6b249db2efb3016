#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
class SBCameraControlsDelegate;

// The camera screen's bottom strip: metronome and guide track, record, zoom on
// the cell, guide-video import, the help tip, and the microphone recording rate
// with its two-line label. Translucent black. Main thread.
class SBCameraBottomBar : public platform::ui::View {
 public:
  explicit SBCameraBottomBar(const QRectF& frame = {});

  void awakeFromNib();
  // Each control calls its operation of the delegate, held weakly; the help-tip
  // button is the storyboard's own and calls nothing.
  void connectActions(const std::weak_ptr<SBCameraControlsDelegate>& delegate);

  platform::ui::Button& metronomeButton() const { return *metronomeButton_; }
  platform::ui::Button& recordButton() const { return *recordButton_; }
  platform::ui::Button& zoomButton() const { return *zoomButton_; }
  platform::ui::Button& helpTipButton() const { return *helpTipButton_; }
  platform::ui::Button& importVideoButton() const { return *importVideoButton_; }
  platform::ui::Label& metronomeInfoLabel() const { return *metronomeInfoLabel_; }
  platform::ui::Button& micInputRateButton() const { return *micInputRateButton_; }
  platform::ui::Label& micInputeRateLabel() const { return *micInputeRateLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> metronomeButton_;
  std::shared_ptr<platform::ui::Button> recordButton_;
  std::shared_ptr<platform::ui::Button> zoomButton_;
  std::shared_ptr<platform::ui::Button> helpTipButton_;
  std::shared_ptr<platform::ui::Button> importVideoButton_;
  std::shared_ptr<platform::ui::Label> metronomeInfoLabel_;
  std::shared_ptr<platform::ui::Button> micInputRateButton_;
  std::shared_ptr<platform::ui::Label> micInputeRateLabel_;
};
