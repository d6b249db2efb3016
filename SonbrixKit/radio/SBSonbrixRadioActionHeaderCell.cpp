/*
 * Builds a table row filled by a single bordered button. The constructor sets what stays the same,
 * such as font, corner radius and border width, then calls `showAction` for the first title and
 * colours; an owner restyles the row through that same method. The button's frame follows the
 * content view at each layout.
 */
#include "SonbrixKit/radio/SBSonbrixRadioActionHeaderCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

SBSonbrixRadioActionHeaderCell::SBSonbrixRadioActionHeaderCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), actionButton_(std::make_shared<Button>()) {
  setBackgroundColor(SBRadioLook::background());
  contentView().setBackgroundColor(SBRadioLook::background());
  // The row itself shows no selection; a press is seen in the button's half-transparent title.
  setSelectionStyle(SelectionStyle::None);
  actionButton_->titleLabel().setFont(boldSBFeedFontWithSize(14));
  actionButton_->setTitleColor(Qt::white);
  QColor pressed = sbFeedLightTextColor();
  pressed.setAlphaF(0.5);
  actionButton_->setTitleColor(pressed, StateHighlighted);
  actionButton_->layer().setCornerRadius(4);
  actionButton_->layer().setBorderWidth(1);
  showAction(SBCoreKitConstants::localizedString(QStringLiteral("Shuffle Play")), sbFeedDarkBackgroundColor(),
             sbFeedRedColor());
  contentView().addSubview(actionButton_);
}

void SBSonbrixRadioActionHeaderCell::showAction(const QString& title, const QColor& background, const QColor& border) {
  actionButton_->setTitle(title);
  actionButton_->setBackgroundColor(background);
  actionButton_->layer().setBorderColor(border);
}

void SBSonbrixRadioActionHeaderCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // The base layout runs first because this reads the content view's bounds. A content view of 320
  // by 60 gives a button of 288 by 44 at (16, 8).
  actionButton_->setFrame(contentView().bounds().adjusted(16, 8, -16, -8));
}
