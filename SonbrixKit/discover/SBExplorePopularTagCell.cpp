/*
 * Lays out a bordered chip with a square picture at the left and the tag's text beside it. The
 * views are built once; setViewModel swaps their content on reuse, and a null view model leaves
 * empty text, an empty spoken label and no picture address.
 */
#include "SonbrixKit/discover/SBExplorePopularTagCell.h"

#include "SonbrixKit/discover/SBTagViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr double chipInset = 4;
}  // namespace

SBExplorePopularTagCell::SBExplorePopularTagCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      containerView_(std::make_shared<platform::ui::View>()),
      imageView_(std::make_shared<platform::ui::ImageView>()),
      tagLabel_(std::make_shared<platform::ui::Label>()),
      picture_(*imageView_) {
  setBackgroundColor(Qt::white);
  containerView_->setClipsToBounds(true);
  containerView_->layer().setCornerRadius(4);
  containerView_->layer().setBorderWidth(1);
  containerView_->layer().setBorderColor(sbLineColorLight());
  imageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  imageView_->setBackgroundColor(sbFeedEmptyImageBackgroundColor());
  picture_.setOptimalSize({120, 120});
  containerView_->addSubview(imageView_);
  containerView_->addSubview(tagLabel_);
  contentView().addSubview(containerView_);
}

void SBExplorePopularTagCell::setViewModel(std::shared_ptr<SBTagViewModel> viewModel) {
  // The argument is moved from here, so the lines below read the member.
  viewModel_ = std::move(viewModel);
  tagLabel_->setAttributedText(viewModel_ ? viewModel_->tagName() : platform::ui::AttributedString());
  setAccessibilityLabel(tagLabel_->attributedText().string());
  picture_.loadImageAtURL(viewModel_ ? viewModel_->tagImage() : QUrl());
}

void SBExplorePopularTagCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  // A cell 118 by 44 gives a box of 110 by 36: a 36-point square picture, then the text from x 44,
  // 62 wide, which leaves 4 points before the right border.
  const QRectF box = contentView().bounds().adjusted(chipInset, chipInset, -chipInset, -chipInset);
  containerView_->setFrame(box);
  const double side = box.height();
  imageView_->setFrame({0, 0, side, side});
  tagLabel_->setFrame({side + 8, 0, box.width() - side - 12, side});
}
