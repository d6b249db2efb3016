/*
 * Builds and lays out one list item with a picture on the left and a title beside it. The
 * constructor sets the fixed styling, show supplies the content, and layoutSubviews places both
 * parts from the current bounds.
 */
#include "SonbrixKit/people/SBProfileInforHeaderListenCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double listenPictureSide = 24;
constexpr double listenMargin = 8;
}  // namespace

SBProfileInforHeaderListenCell::SBProfileInforHeaderListenCell(const QString& identifier)
    : CollectionViewCell(identifier),
      optionImageView_(std::make_shared<ImageView>()),
      optionLabel_(std::make_shared<Label>()) {
  contentView().setBackgroundColor(QColor(242, 242, 242));
  // The cell speaks as a single element; its label and picture are taken out of accessibility
  // below so the title isn't read twice.
  setIsAccessibilityElement(true);
  optionLabel_->setFont(mediumSBFeedFontWithSize(12));
  optionLabel_->setTextColor(sbFeedLightTextColor());
  optionLabel_->setIsAccessibilityElement(false);
  optionImageView_->setIsAccessibilityElement(false);
  contentView().addSubview(optionImageView_);
  contentView().addSubview(optionLabel_);
}

void SBProfileInforHeaderListenCell::show(const QString& title, const QString& picture, bool centred) {
  optionLabel_->setText(title);
  optionImageView_->setImage(sb_ImageNamed(picture).uprightBitmap());
  // Set on each call in both cases, so a reused cell doesn't keep the earlier mode.
  optionImageView_->setContentMode(centred ? ContentMode::Center : ContentMode::ScaleAspectFit);
  setAccessibilityLabel(title);
}

void SBProfileInforHeaderListenCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  optionImageView_->setFrame(
      {listenMargin, (bounds.height() - listenPictureSide) / 2, listenPictureSide, listenPictureSide});
  // Text starts at 2 * 8 + 24 = 40. A cell 120 wide leaves 120 - 40 - 8 = 72 for it, and one under
  // 48 leaves zero, not a negative width.
  const double textLeft = 2 * listenMargin + listenPictureSide;
  optionLabel_->setFrame({textLeft, 0, std::max(0.0, bounds.width() - textLeft - listenMargin), bounds.height()});
}
