/*
 * Draws a table row as a rounded, bordered button by putting a separate view behind the cell's own
 * text label. The constructor sets what stays fixed, and showColours() repaints text and fill
 * together for the pressed and the idle state.
 */
#include "SonbrixKit/discover/SBAnalyzeMusicPermissionCancelCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

#include <limits>

SBAnalyzeMusicPermissionCancelCell::SBAnalyzeMusicPermissionCancelCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), backgroundButtonView_(std::make_shared<platform::ui::View>()) {
  setSelectionStyle(SelectionStyle::None);
  // The same value as the card delegate's cancelIndex, so the tag cannot clash with the row
  // numbers that tag the choice cells.
  setTag(std::numeric_limits<qint64>::max());
  cancelLabel().setText(SBCoreKitConstants::localizedString(QStringLiteral("Cancel")));
  cancelLabel().setFont(mediumSBFeedFontWithSize(14));
  cancelLabel().setTextAlignment(platform::ui::TextAlignment::Center);
  backgroundButtonView_->layer().setCornerRadius(4);
  backgroundButtonView_->layer().setBorderWidth(1);
  backgroundButtonView_->layer().setBorderColor(sbFeedVeryDarkTextColor());
  // Index 0 puts the fill behind the label.
  contentView().insertSubview(backgroundButtonView_, 0);
  showColours(false);
}

void SBAnalyzeMusicPermissionCancelCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  if (animated) {
    platform::ui::View::animate(0.2, [this, highlighted] { showColours(highlighted); });
  } else {
    showColours(highlighted);
  }
}

void SBAnalyzeMusicPermissionCancelCell::showColours(bool pressed) {
  cancelLabel().setTextColor(pressed ? Qt::white : sbFeedVeryDarkTextColor());
  backgroundButtonView_->setBackgroundColor(pressed ? sbFeedDarkTextColor() : QColor(Qt::white));
}

void SBAnalyzeMusicPermissionCancelCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // A 292 by 58 row gives a 260 by 46 button. The label shares its frame, which centres the text
  // on it.
  const QRectF button = contentView().bounds().adjusted(16, 6, -16, -6);
  backgroundButtonView_->setFrame(button);
  cancelLabel().setFrame(button);
}
