#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBMusicResultControlButton;

namespace platform::ui {
class Button;
class Slider;
}  // namespace platform::ui

// The control row under the selected song: play/pause, a time slider with the
// remaining time, and the Buy and Use buttons, under an overlay that disables the
// row while no preview is ready. In tag mode only Use shows, titled "Select".
class SBMusicSongResultControlCell : public platform::ui::TableViewCell {
 public:
  SBMusicSongResultControlCell(Style style, const QString& reuseIdentifier);

  bool taggedMode() const { return taggedMode_; }
  void setIsInTagMode(bool tagMode);

  platform::ui::Slider& timeSlider() const { return *timeSlider_; }
  platform::ui::Label& durationLabel() const { return *durationLabel_; }
  platform::ui::Button& playControlButton() const { return *playControlButton_; }
  SBMusicResultControlButton& buySongButton() const { return *buySongButton_; }
  SBMusicResultControlButton& useThisButton() const { return *useThisButton_; }
  platform::ui::View& disableView() const { return *disableView_; }

  void layoutSubviews() override;

 private:
  bool taggedMode_ = false;
  std::shared_ptr<platform::ui::Slider> timeSlider_;
  std::shared_ptr<platform::ui::Label> durationLabel_;
  std::shared_ptr<platform::ui::Button> playControlButton_;
  std::shared_ptr<SBMusicResultControlButton> buySongButton_;
  std::shared_ptr<SBMusicResultControlButton> useThisButton_;
  std::shared_ptr<platform::ui::View> disableView_;
};
