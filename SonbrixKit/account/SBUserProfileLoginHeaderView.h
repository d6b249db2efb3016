#pragma once

#include "platform/ui/views/View.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// The head of the profile login form, 320 by 142: the service's large mark over a faded
// picture, the info text under it and a light line along the bottom. Main thread only.
class SBUserProfileLoginHeaderView : public platform::ui::View {
 public:
  static constexpr QSizeF size{320, 142};

  SBUserProfileLoginHeaderView();

  platform::ui::ImageView& backgroundImageView() const { return *backgroundImageView_; }
  platform::ui::ImageView& sonbrixImageView() const { return *sonbrixImageView_; }
  platform::ui::Label& infoTextLabel() const { return *infoTextLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::ImageView> sonbrixImageView_;
  std::shared_ptr<platform::ui::Label> infoTextLabel_;
  std::shared_ptr<platform::ui::View> lineLayer_;
};
