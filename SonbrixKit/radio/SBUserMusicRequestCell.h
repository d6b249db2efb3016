#pragma once

#include "platform/ui/lists/TableViewCell.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class Slider;
}  // namespace platform::ui

// One song request of the song requests screen: who asks for which song, its cover
// art and a Sing button; the expanded row shows a small player with a time slider
// under it. The screen fills nothing in: every row shows the sample request it is
// drawn with. Main thread.
class SBUserMusicRequestCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserMusicRequestCellID");
  static constexpr double collapsedHeight = 92;
  static constexpr double expandedHeight = 190;

  explicit SBUserMusicRequestCell(const QString& reuseIdentifier = cellReuseIdentifier);

  platform::ui::ImageView& profileImageView() const { return *profileImageView_; }
  platform::ui::Label& actionLabel() const { return *actionLabel_; }
  platform::ui::Label& songTitleLabel() const { return *songTitleLabel_; }
  platform::ui::Label& artistDetailLabel() const { return *artistDetailLabel_; }
  platform::ui::ImageView& coverArtImageView() const { return *coverArtImageView_; }
  platform::ui::Button& playPauseButton() const { return *playPauseButton_; }
  platform::ui::Slider& timeSlider() const { return *timeSlider_; }
  platform::ui::Label& currentTimeLabel() const { return *currentTimeLabel_; }
  platform::ui::Button& singButton() const { return *singButton_; }

  void layoutSubviews() override;

 private:
  void showSampleRequest();

  std::shared_ptr<platform::ui::ImageView> profileImageView_;
  std::shared_ptr<platform::ui::Label> actionLabel_;
  std::shared_ptr<platform::ui::Label> songTitleLabel_;
  std::shared_ptr<platform::ui::Label> artistDetailLabel_;
  std::shared_ptr<platform::ui::ImageView> coverArtImageView_;
  std::shared_ptr<platform::ui::Button> playPauseButton_;
  std::shared_ptr<platform::ui::Slider> timeSlider_;
  std::shared_ptr<platform::ui::Label> currentTimeLabel_;
  std::shared_ptr<platform::ui::Button> singButton_;
};
