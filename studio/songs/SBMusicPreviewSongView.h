#pragma once

#include "platform/ui/views/View.h"

#include <memory>

class SBMusicScrubberHeader;
class SBVocalyneProgressView;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class Slider;
}  // namespace platform::ui

// The song preview screen's views and their places: the artwork over the title,
// artist and album, the play button, the elapsed and remaining time, the waveform
// strip with the playhead line over its centre, the Start and End trim buttons and
// the loading overlay (hidden at first). The screen's controller styles and drives
// them. Main thread only.
class SBMusicPreviewSongView : public platform::ui::View {
 public:
  explicit SBMusicPreviewSongView(const QRectF& frame = {});
  ~SBMusicPreviewSongView() override;

  platform::ui::ImageView& albumArtImageView() const { return *albumArtImageView_; }
  platform::ui::Label& songLabel() const { return *songLabel_; }
  platform::ui::Label& artistLabel() const { return *artistLabel_; }
  platform::ui::Label& albumLabel() const { return *albumLabel_; }
  platform::ui::Button& playButton() const { return *playButton_; }
  platform::ui::Label& currentTimeLabel() const { return *currentTimeLabel_; }
  platform::ui::Label& remainingTimeLabel() const { return *remainingTimeLabel_; }
  platform::ui::Slider& timeSlider() const { return *timeSlider_; }
  SBMusicScrubberHeader& musicScrubberView() const { return *musicScrubberView_; }
  platform::ui::View& seekMarker() const { return *seekMarker_; }
  platform::ui::Button& setStartButton() const { return *setStartButton_; }
  platform::ui::Button& setEndButton() const { return *setEndButton_; }
  SBVocalyneProgressView& progressView() const { return *progressView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> albumArtImageView_;
  std::shared_ptr<platform::ui::Label> songLabel_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
  std::shared_ptr<platform::ui::Label> albumLabel_;
  std::shared_ptr<platform::ui::Button> playButton_;
  std::shared_ptr<platform::ui::Label> currentTimeLabel_;
  std::shared_ptr<platform::ui::Label> remainingTimeLabel_;
  std::shared_ptr<platform::ui::Slider> timeSlider_;
  std::shared_ptr<SBMusicScrubberHeader> musicScrubberView_;
  std::shared_ptr<platform::ui::View> seekMarker_;
  std::shared_ptr<platform::ui::Button> setStartButton_;
  std::shared_ptr<platform::ui::Button> setEndButton_;
  std::shared_ptr<SBVocalyneProgressView> progressView_;
};
