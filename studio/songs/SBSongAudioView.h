#pragma once

#include "platform/ui/views/View.h"

#include <functional>
#include <memory>

namespace platform::ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class Slider;
class Switch;
class WaveformPlotView;
}  // namespace platform::ui
class SBSongTimelineStrip;
class SBVocalyneProgressView;

// The guide-song panel: the play-while-recording switch, the volume, the song row
// (Select, artwork, title, artist), the song strip with its start label, play and
// Set Start buttons, the note that the song stays out of the video, and a loading
// overlay over it all, hidden at first. The controller fills texts and states.
// Main thread only.
class SBSongAudioView : public platform::ui::View {
 public:
  SBSongAudioView();
  ~SBSongAudioView() override;

  // Styles every part once: fonts, colours, texts, images and accessibility.
  void awakeFromNib();
  void layoutSubviews() override;
  // The loading overlay in or out over 0.2 s; see SBSongProgressOverlay.
  void showProgressView(bool show, std::function<void(bool finished)> completed = {});

  platform::ui::View& audioView() const { return *audioView_; }
  platform::ui::Label& playMusicLabel() const { return *playMusicLabel_; }
  platform::ui::Label& playWhileRecordingLabel() const { return *playWhileRecordingLabel_; }
  platform::ui::Switch& playSwitch() const { return *playSwitch_; }
  platform::ui::Slider& volumeSlider() const { return *volumeSlider_; }
  platform::ui::Label& musicLabel() const { return *musicLabel_; }
  platform::ui::Button& musicChangeButton() const { return *musicChangeButton_; }
  platform::ui::ImageView& musicImageView() const { return *musicImageView_; }
  platform::ui::Label& artistLabel() const { return *artistLabel_; }
  platform::ui::Label& songLabel() const { return *songLabel_; }
  platform::ui::Label& startLabel() const { return *startLabel_; }
  SBSongTimelineStrip& sliderContainerView() const { return *sliderContainerView_; }
  platform::ui::ScrollView& audioScrollView() const;
  platform::ui::WaveformPlotView& audioPlot() const;
  platform::ui::View& audioMarker() const;
  platform::ui::Button& playButton() const { return *playButton_; }
  platform::ui::Button& setStartButton() const { return *setStartButton_; }
  SBVocalyneProgressView& progressView() const { return *progressView_; }
  platform::ui::Label& guideTrackOnlyLabel() const { return *guideTrackOnlyLabel_; }

 private:
  std::shared_ptr<platform::ui::View> audioView_;
  std::shared_ptr<platform::ui::Label> playMusicLabel_;
  std::shared_ptr<platform::ui::Label> playWhileRecordingLabel_;
  std::shared_ptr<platform::ui::Switch> playSwitch_;
  std::shared_ptr<platform::ui::Slider> volumeSlider_;
  std::shared_ptr<platform::ui::Label> musicLabel_;
  std::shared_ptr<platform::ui::Button> musicChangeButton_;
  std::shared_ptr<platform::ui::ImageView> musicImageView_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
  std::shared_ptr<platform::ui::Label> songLabel_;
  std::shared_ptr<platform::ui::Label> startLabel_;
  std::shared_ptr<SBSongTimelineStrip> sliderContainerView_;
  std::shared_ptr<platform::ui::Button> playButton_;
  std::shared_ptr<platform::ui::Button> setStartButton_;
  std::shared_ptr<platform::ui::Label> guideTrackOnlyLabel_;
  std::shared_ptr<SBVocalyneProgressView> progressView_;
};
