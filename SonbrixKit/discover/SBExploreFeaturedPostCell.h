#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui
class SBBannerViewModel;
class SBBaseViewModel;

// One banner page: its picture (downloaded when it is a web address, else the
// library's picture of that name), its text with a shadow, and in the middle the
// round picture of a profile banner or the play badge.
class SBExploreFeaturedPostCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBExploreFeaturedPostCell");
  static inline const QString playBadgeName = QStringLiteral("BannerPlay.png");
  static constexpr double centreSide = 42;

  explicit SBExploreFeaturedPostCell(const QString& reuseIdentifier = cellReuseIdentifier);

  // An SBBannerViewModel; anything else shows nothing.
  void setViewModel(const std::shared_ptr<SBBaseViewModel>& viewModel);
  const std::shared_ptr<SBBannerViewModel>& viewModel() const { return viewModel_; }
  platform::ui::ImageView& imageView() const { return *imageView_; }
  platform::ui::ImageView& centerdImageView() const { return *centerdImageView_; }
  platform::ui::Label& bannerLabel() const { return *bannerLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBBannerViewModel> viewModel_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::ImageView> centerdImageView_;
  std::shared_ptr<platform::ui::Label> bannerLabel_;
  SBImageViewLoading picture_;
  SBImageViewLoading centrePicture_;
};
