#pragma once

namespace platform::ui {
class Control;
}

// What the camera screen's controls ask of the screen's controller: one operation
// per control of the bars and the input button. Main thread.
class SBCameraControlsDelegate {
 public:
  virtual ~SBCameraControlsDelegate() = default;

  virtual void didPressDoneButton(platform::ui::Control& sender) = 0;
  virtual void didPressFlashButton(platform::ui::Control& sender) = 0;
  virtual void didPressCameraTypeButton(platform::ui::Control& sender) = 0;
  virtual void didPressRecordButton(platform::ui::Control& sender) = 0;
  // Opens the metronome and song settings.
  virtual void didPressMetronomeButton(platform::ui::Control& sender) = 0;
  virtual void didPressZoomButton(platform::ui::Control& sender) = 0;
  virtual void didSelectVideoImportButton(platform::ui::Control& sender) = 0;
  virtual void didSelectMicRateButton(platform::ui::Control& sender) = 0;
  // Opens the input and output settings.
  virtual void didPressInputLeveLButton(platform::ui::Control& sender) = 0;
};
