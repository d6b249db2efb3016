/*
 * Shows one suggested artist as a round picture above a centred name. The constructor sets the
 * fixed look, setViewModel() fills in picture and name and may run again on a reused cell, and
 * layoutSubviews() places both from the cell's width.
 */
#include "SonbrixKit/people/SBSuggestedUserFollowCell.h"

#include "SonbrixKit/people/SBSuggestedUserToFollowViewModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/widgets/SBCircleMask.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace ui = platform::ui;

namespace {
constexpr double pictureTop = 8;
constexpr double nameGap = 6;
constexpr double nameHeight = 16;

}  // namespace

// The picture loader is built from the image view, so it must stay declared after it in the class:
// members are initialised in declaration order.
SBSuggestedUserFollowCell::SBSuggestedUserFollowCell()
    : CollectionViewCell(reuseIdentifier),
      userProfileImageView_(std::make_shared<ui::ImageView>()),
      usernameLabel_(std::make_shared<ui::Label>()),
      pictureLoading_(*userProfileImageView_) {
  setIsAccessibilityElement(true);
  usernameLabel_->setTextColor(sbFeedVeryDarkTextColor());
  usernameLabel_->setFont(mediumSBFeedFontWithSize(11));
  usernameLabel_->setTextAlignment(ui::TextAlignment::Center);
  usernameLabel_->setIsAccessibilityElement(false);
  userProfileImageView_->setBackgroundColor(QColor(211, 211, 211));
  userProfileImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // The mask has a fixed size, so layoutSubviews() must keep the picture at pictureSide.
  userProfileImageView_->layer().setMask(sbCircleMask(pictureSide));
  contentView().addSubview(userProfileImageView_);
  contentView().addSubview(usernameLabel_);
}

void SBSuggestedUserFollowCell::setViewModel(std::shared_ptr<SBSuggestedUserToFollowViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  // The view model and its user must not be null here.
  const auto& user = viewModel_->userViewModel();
  SBImageViewLoading::Options picture;
  picture.placeholder = sb_ImageNamed(SBUserViewModel::defaultPictureName);
  picture.failureImage = picture.placeholder;
  pictureLoading_.loadImageAtURL(user->profilePictureURL(), picture);
  // Without an address the placeholder is set directly, replacing a picture left from the cell's
  // last use.
  if (user->profilePictureURL().isEmpty()) userProfileImageView_->setImage(picture.placeholder.uprightBitmap());
  usernameLabel_->setText(user->username());
  setAccessibilityLabel(usernameLabel_->text());
}

void SBSuggestedUserFollowCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // In a cell 100 wide the picture starts at x 20, and the name runs from y 74 to 90.
  userProfileImageView_->setFrame(QRectF((area.width() - pictureSide) / 2, pictureTop, pictureSide, pictureSide));
  usernameLabel_->setFrame(QRectF(0, pictureTop + pictureSide + nameGap, area.width(), nameHeight));
}
