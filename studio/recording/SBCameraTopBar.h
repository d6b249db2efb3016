#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
class SBCameraControlsDelegate;

// The camera screen's top strip: close, the remaining take time with the red
// recording dot, the flash and the camera switch. Translucent black; the
// controller clears it during a take, blinks the dot and shows the flash button
// for a back camera with a flash. Main thread.
class SBCameraTopBar : public platform::ui::View {
 public:
  explicit SBCameraTopBar(const QRectF& frame = {});

  // Styles the bar and its controls; `tablet` takes the larger duration font.
  void awakeFromNib(bool tablet);
  // Each control calls its operation of the delegate, held weakly.
  void connectActions(const std::weak_ptr<SBCameraControlsDelegate>& delegate);

  platform::ui::Button& closeButton() const { return *closeButton_; }
  platform::ui::Label& durationLabel() const { return *durationLabel_; }
  platform::ui::View& recordingView() const { return *recordingView_; }
  platform::ui::Button& flashButton() const { return *flashButton_; }
  platform::ui::Button& cameraTypeButton() const { return *cameraTypeButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> closeButton_;
  std::shared_ptr<platform::ui::Label> durationLabel_;
  std::shared_ptr<platform::ui::View> recordingView_;
  std::shared_ptr<platform::ui::Button> flashButton_;
  std::shared_ptr<platform::ui::Button> cameraTypeButton_;
};
