/*
 * Shows one fixed, centred line of text in a transparent table row, so whatever lies behind the
 * table shows through.
 */
#include "SonbrixKit/radio/SBSonbrixRadioOnboardAddToCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

SBSonbrixRadioOnboardAddToCell::SBSonbrixRadioOnboardAddToCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), infoActionLabel_(std::make_shared<Label>()) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  // The row gives no highlight when tapped, as it is a hint and not a control.
  setSelectionStyle(SelectionStyle::None);
  infoActionLabel_->setTextAlignment(TextAlignment::Center);
  infoActionLabel_->setTextColor(sbFeedLightTextColor());
  infoActionLabel_->setFont(mediumSBFeedFontWithSize(12));
  infoActionLabel_->setText(SBCoreKitConstants::localizedString(QStringLiteral("Tap to Add to Playlist")));
  contentView().addSubview(infoActionLabel_);
}

void SBSonbrixRadioOnboardAddToCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Runs after the base layout, so that the content view already has its final size.
  infoActionLabel_->setFrame(contentView().bounds());
}
