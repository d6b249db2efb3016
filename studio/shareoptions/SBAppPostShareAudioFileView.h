#pragma once

#include "studio/share/SBAudioShareOverlay.h"

#include <memory>

class SBShareOptionProgressPanel;

// The audio offer shown once the project has been shared: a header, a player (play
// button, time slider, remaining time), "Save Audio File" and "Cancel", and the
// progress panel of audio renders over them. The screens wire the controls.
// Main thread only.
class SBAppPostShareAudioFileView : public SBAudioShareOverlay {
 public:
  static constexpr double defaultHeight = 172;

  explicit SBAppPostShareAudioFileView(const QRectF& frame = {});

  platform::ui::Label& headerLabel() const { return *headerLabel_; }
  // The header says what became of the video (`what`, such as "Your video is in a new
  // mail"), or that it was saved and where (`place`, such as "Pictures/vocalyne").
  void showOutcome(const QString& what);
  void showSavedTo(const QString& place);
  platform::ui::Button& getAudioButton() override { return *getAudioButton_; }
  platform::ui::Button& cancelButton() override { return *cancelButton_; }
  platform::ui::Button& playButton() override { return *playButton_; }
  platform::ui::Slider& timeSlider() override { return *timeSlider_; }
  platform::ui::Label& currentTimeLabel() override { return *currentTimeLabel_; }
  std::shared_ptr<SBShareOptionProgressView> shareProgressAudioView() override;

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> headerLabel_;
  std::shared_ptr<platform::ui::Button> playButton_;
  std::shared_ptr<platform::ui::Slider> timeSlider_;
  std::shared_ptr<platform::ui::Label> currentTimeLabel_;
  std::shared_ptr<platform::ui::Button> getAudioButton_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::shared_ptr<SBShareOptionProgressPanel> shareProgressAudioView_;
};
