/*
 * Styles the cell's two built-in labels alike and gives each one half of the row. The date text is
 * left for the owner to set.
 */
#include "SonbrixKit/people/SBUserProfileUpdateBirthdayCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using namespace platform::ui;

SBUserProfileUpdateBirthdayCell::SBUserProfileUpdateBirthdayCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
  textLabel().setText(SBCoreKitConstants::localizedString(QStringLiteral("Birthday")));
  for (Label* label : {&textLabel(), &detailTextLabel()}) {
    label->setFont(regularSBFeedFontWithSize(16));
    label->setTextColor(sbFeedDarkTextColor());
  }
  detailTextLabel().setTextAlignment(TextAlignment::Right);
}

void SBUserProfileUpdateBirthdayCell::layoutSubviews() {
  // The base class goes first, so that its own placing of the labels does not replace the frames
  // set below.
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // At a width of 320 the title spans 15 to 160 and the date 160 to 305.
  textLabel().setFrame({15, 0, area.width() / 2 - 15, area.height()});
  detailTextLabel().setFrame({area.width() / 2, 0, area.width() / 2 - 15, area.height()});
}
