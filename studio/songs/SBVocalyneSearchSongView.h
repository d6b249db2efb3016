#pragma once

#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/View.h"

#include <functional>
#include <memory>

class SBSongTimelineStrip;
class SBVocalyneProgressView;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// The new-project song step's view: the "Select" button, the artwork over the
// artist and title, the time label, the song strip with the play and "Set Start"
// buttons, the loading overlay (hidden at first) and the tip bubble. Main thread only.
class SBVocalyneSearchSongView : public platform::ui::View {
 public:
  explicit SBVocalyneSearchSongView(const QRectF& frame = {});
  ~SBVocalyneSearchSongView() override;

  platform::ui::Button& musicChangeButton() const { return *musicChangeButton_; }
  platform::ui::ImageView& musicImageView() const { return *musicImageView_; }
  platform::ui::Label& artistLabel() const { return *artistLabel_; }
  platform::ui::Label& songLabel() const { return *songLabel_; }
  platform::ui::Label& startLabel() const { return *startLabel_; }
  // The strip's frame, its scroller, waveform plot and start marker.
  SBSongTimelineStrip& sliderContainerView() const { return *sliderContainerView_; }
  platform::ui::View& audioMarker() const;
  platform::ui::Button& playButton() const { return *playButton_; }
  platform::ui::Button& setStartButton() const { return *setStartButton_; }
  SBVocalyneProgressView& progressView() const { return *progressView_; }
  // The tip shown; null when none.
  platform::ui::PopTipView* popTip() const { return popTip_.get(); }

  // Fades the overlay in or out over 0.2 s; only when it is not in that state
  // already, and only then does `completed` run, once the fade is over.
  void showProgressView(bool show, std::function<void()> completed = {});
  // Shows `message` from `rect` (this view's coordinates), above it (Up) or below it
  // (Down); nothing while a tip is shown.
  void showTipWithMessage(const QString& message, const QRectF& rect, platform::ui::PopTipView::Direction direction);
  void hideTip();

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> musicChangeButton_;
  std::shared_ptr<platform::ui::ImageView> musicImageView_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
  std::shared_ptr<platform::ui::Label> songLabel_;
  std::shared_ptr<platform::ui::Label> startLabel_;
  std::shared_ptr<SBSongTimelineStrip> sliderContainerView_;
  std::shared_ptr<platform::ui::Button> playButton_;
  std::shared_ptr<platform::ui::Button> setStartButton_;
  std::shared_ptr<SBVocalyneProgressView> progressView_;
  std::shared_ptr<platform::ui::PopTipView> popTip_;
};
