#pragma once

#include "platform/ui/controls/Control.h"

#include <memory>

namespace platform::ui {
class ImageView;
}

// The editor's background-audio button: a rounded dark control with an action image
// and a speaker image, red while pressed. Main thread only.
class SBVocalyneBackgroundAudioView : public platform::ui::Control {
 public:
  static constexpr double cornerRadius = 4;
  // Seconds the background takes to turn red or back.
  static constexpr double highlightDuration = 0.2;

  explicit SBVocalyneBackgroundAudioView(const QRectF& frame = {0, 0, 64, 36});

  // The look once its parts are in place: rounded, black at 80 % opacity.
  void awakeFromNib();
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

  platform::ui::ImageView& actionImageView() const { return *actionImageView_; }
  platform::ui::ImageView& speakerImageView() const { return *speakerImageView_; }

 private:
  std::shared_ptr<platform::ui::ImageView> actionImageView_;
  std::shared_ptr<platform::ui::ImageView> speakerImageView_;
};
