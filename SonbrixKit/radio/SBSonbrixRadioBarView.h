#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// The folded now-playing bar at the foot of the radio: the featured banner faint
// behind the song and the owner of the post that plays. The radio screen fills it,
// and a tap or a drag on it opens the now-playing panel. One accessibility element,
// a button. Main thread.
class SBSonbrixRadioBarView : public platform::ui::View {
 public:
  SBSonbrixRadioBarView();

  platform::ui::ImageView& backgroundBarImageView() const { return *backgroundBarImageView_; }
  platform::ui::Button& openButton() const { return *openButton_; }
  platform::ui::Label& artistLabel() const { return *artistLabel_; }
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Button& playButton() const { return *playButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> backgroundBarImageView_;
  std::shared_ptr<platform::ui::Button> openButton_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> playButton_;
};
