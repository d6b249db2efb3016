#include "SonbrixKit/people/SBUserEditProfilePhotoOptionCell.h"

#include "SonbrixKit/social/SBColorExtensions.h"
#include "SonbrixKit/social/SBControlButton.h"
#include "SonbrixKit/social/SBFontExtensions.h"

using namespace platform::ui;

SBUserEditProfilePhotoOptionCell::SBUserEditProfilePhotoOptionCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), button_(std::make_shared<SBControlButton>()) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  button_->setBackgroundColor(sbFeedRedColor());
  button_->sbButtonBackgroundColor = sbFeedRedColor();
  button_->sbButtonHighlightedBackgroundColor = sbFeedDarkBackgroundColor();
  button_->titleLabel().setFont(mediumSBFeedFontWithSize(16));
  button_->layer().setCornerRadius(4);
  button_->setTitleColor(sbFeedDarkTextColor());
  contentView().addSubview(button_);
}

void SBUserEditProfilePhotoOptionCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  button_->setFrame(contentView().bounds().adjusted(20, 8, -20, -8));
}
