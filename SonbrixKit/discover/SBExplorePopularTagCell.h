#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui
class SBTagViewModel;

// One trending hashtag chip: the picture of its first post and "#tag", in a box with
// rounded corners and a light border.
class SBExplorePopularTagCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBExplorePopularTagCell");

  explicit SBExplorePopularTagCell(const QString& reuseIdentifier = cellReuseIdentifier);

  void setViewModel(std::shared_ptr<SBTagViewModel> viewModel);
  const std::shared_ptr<SBTagViewModel>& viewModel() const { return viewModel_; }
  platform::ui::View& containerView() const { return *containerView_; }
  platform::ui::ImageView& imageView() const { return *imageView_; }
  platform::ui::Label& tagLabel() const { return *tagLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBTagViewModel> viewModel_;
  std::shared_ptr<platform::ui::View> containerView_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> tagLabel_;
  SBImageViewLoading picture_;
};
