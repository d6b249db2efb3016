#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/ui/lists/CollectionViewCell.h"

class SBFeedImageView;
class SBFeedPostViewModel;

// One square thumbnail of the grid of an owner's posts on the collaboration screen;
// the picture alone speaks, with the post's owner and song. Main thread only.
class SBCollabExploreCell : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static QString reuseIdentifier() { return QStringLiteral("SBCollabExploreCellID"); }
  static double heightInFrame(const QRectF&, const QVariant&) { return 110; }
  // The pixel size asked of the picture service.
  static constexpr double thumbnailPixels = 320;

  explicit SBCollabExploreCell(const QString& reuseIdentifier = SBCollabExploreCell::reuseIdentifier());

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  const std::shared_ptr<SBFeedPostViewModel>& postViewModel() const { return viewModel_; }
  SBFeedImageView& thumbImageView() const { return *thumbImageView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<SBFeedPostViewModel> viewModel_;
  std::shared_ptr<SBFeedImageView> thumbImageView_;
};
