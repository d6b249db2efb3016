#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class Label;
class Slider;
}  // namespace platform::ui

class SBShareOptionProgressView;

// What the screens that offer the project's audio files use of the get-audio-file
// overlay: the save and cancel buttons, a player's play button, time slider and
// remaining-time label, and the progress panel of audio renders inside it. The
// screens wire the controls; the overlay only lays them out. Main thread only.
class SBAudioShareOverlay : public platform::ui::View {
 public:
  virtual platform::ui::Button& getAudioButton() = 0;
  virtual platform::ui::Button& cancelButton() = 0;
  virtual platform::ui::Button& playButton() = 0;
  virtual platform::ui::Slider& timeSlider() = 0;
  virtual platform::ui::Label& currentTimeLabel() = 0;
  // Never null.
  virtual std::shared_ptr<SBShareOptionProgressView> shareProgressAudioView() = 0;
};
