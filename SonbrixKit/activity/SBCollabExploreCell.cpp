/*
 * Shows a post's thumbnail filling the whole cell. Setting the view model starts the picture load
 * and sets the spoken label.
 */
#include "SonbrixKit/activity/SBCollabExploreCell.h"

#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "platform/ui/views/ImageView.h"

SBCollabExploreCell::SBCollabExploreCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier), thumbImageView_(std::make_shared<SBFeedImageView>()) {
  // The cell and the wrapper are taken out of accessibility so that the inner image view is the
  // single element the screen reader finds; its label is set in setViewModel.
  setIsAccessibilityElement(false);
  thumbImageView_->setIsAccessibilityElement(false);
  thumbImageView_->setClipsToBounds(true);
  thumbImageView_->displayImageView().setIsAccessibilityElement(true);
  thumbImageView_->displayImageView().setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  contentView().setBackgroundColor(QColor(242, 242, 242));
  contentView().addSubview(thumbImageView_);
}

QVariant SBCollabExploreCell::viewModel() const {
  return QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_));
}

void SBCollabExploreCell::setViewModel(const QVariant& viewModel) {
  // A value of another type casts to null, and the cell then has no view model.
  viewModel_ = std::dynamic_pointer_cast<SBFeedPostViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  if (!viewModel_) return;
  thumbImageView_->setOptimalSize({thumbnailPixels, thumbnailPixels});
  thumbImageView_->loadImageAtURL(viewModel_->mediaViewModel()->thumbnailURL());
  thumbImageView_->displayImageView().setAccessibilityLabel(SBFeedCollectionViewCell::spokenDescription(*viewModel_));
}

void SBCollabExploreCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  // The picture fills these bounds by ScaleAspectFill, and clipping cuts off what overflows.
  thumbImageView_->setFrame(contentView().bounds());
}
