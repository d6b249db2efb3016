/*
 * Shows one fixed picture in a transparent table row, scaled to fit without distortion.
 */
#include "SonbrixKit/radio/SBSonbrixRadioOnboardHeaderCell.h"

#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"

using namespace platform::ui;

SBSonbrixRadioOnboardHeaderCell::SBSonbrixRadioOnboardHeaderCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), headerImageView_(std::make_shared<ImageView>()) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  setSelectionStyle(SelectionStyle::None);
  headerImageView_->setImage(sb_ImageNamed(QStringLiteral("RadioRepeat.png")).uprightBitmap());
  headerImageView_->setContentMode(ContentMode::ScaleAspectFit);
  contentView().addSubview(headerImageView_);
}

void SBSonbrixRadioOnboardHeaderCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Trims 12 points from the top and the bottom: a content view 70 high leaves 46 for the picture.
  // Base layout must come first, as it sizes the content view.
  headerImageView_->setFrame(contentView().bounds().adjusted(0, 12, 0, -12));
}
