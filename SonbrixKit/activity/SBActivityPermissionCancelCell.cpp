/*
 * Draws a bordered box with a centred label and swaps two colours between them as the row is
 * pressed. The constructor and the presses both go through setHighlighted, so the colours are
 * chosen in one place.
 */
#include "SonbrixKit/activity/SBActivityPermissionCancelCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

SBActivityPermissionCancelCell::SBActivityPermissionCancelCell()
    : TableViewCell(Style::Default, reuseIdentifier),
      box_(std::make_shared<platform::ui::View>()),
      label_(std::make_shared<platform::ui::Label>()) {
  // The box shows the press itself, so the platform's selection look is switched off.
  setSelectionStyle(SelectionStyle::None);
  label_->setFont(mediumSBFeedFontWithSize(14));
  label_->setTextAlignment(platform::ui::TextAlignment::Center);
  label_->setText(SBCoreKitConstants::localizedString(QStringLiteral("Cancel")));
  box_->layer().setCornerRadius(4);
  box_->layer().setBorderWidth(1);
  box_->layer().setBorderColor(sbFeedDarkTextColor());
  box_->addSubview(label_);
  contentView().addSubview(box_);
  // Gives the first colours, and must come after both views exist.
  setHighlighted(false, false);
}

void SBActivityPermissionCancelCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  box_->setBackgroundColor(highlighted ? sbFeedDarkTextColor() : QColor(Qt::white));
  label_->setTextColor(highlighted ? QColor(Qt::white) : sbFeedDarkTextColor());
}

void SBActivityPermissionCancelCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // A content view of 320 by 44 gives a box of 288 by 32 at (16, 6).
  const QRectF box = contentView().bounds().adjusted(16, 6, -16, -6);
  box_->setFrame(box);
  // The label lives inside the box, so its frame starts at zero.
  label_->setFrame(QRectF(0, 0, box.width(), box.height()));
}
