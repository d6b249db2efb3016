#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "studio/preview/SBVideoPlayerView.h"

#include <memory>

// A library video before import: the movie over a black ground, a spinner while it
// loads, a play button and a bar with the elapsed time, a slider and the time left.
// Main thread.
class SBVideoPickerPreviewView : public platform::ui::View {
 public:
  SBVideoPickerPreviewView();

  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  platform::ui::View& playerViewControlsView() const { return *playerViewControlsView_; }
  platform::ui::Label& currentTimeLabel() const { return *currentTimeLabel_; }
  platform::ui::Label& remainingTimeLabel() const { return *remainingTimeLabel_; }
  platform::ui::Slider& progressSlider() const { return *progressSlider_; }
  platform::ui::Button& videoPlayButton() const { return *videoPlayButton_; }
  SBVideoPlayerView& movieView() const { return *movieView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBVideoPlayerView> movieView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<platform::ui::View> playerViewControlsView_;
  std::shared_ptr<platform::ui::Label> currentTimeLabel_;
  std::shared_ptr<platform::ui::Label> remainingTimeLabel_;
  std::shared_ptr<platform::ui::Slider> progressSlider_;
  std::shared_ptr<platform::ui::Button> videoPlayButton_;
};
