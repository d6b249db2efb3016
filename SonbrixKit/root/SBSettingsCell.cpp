/*
 * Styles a standard table row once at construction, so reused rows need only their text and
 * pictures set.
 */
#include "SonbrixKit/root/SBSettingsCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

SBSettingsCell::SBSettingsCell(const QString& reuseIdentifier)
    : platform::ui::TableViewCell(Style::Default, reuseIdentifier) {
  platform::ui::Label& text = textLabel();
  text.setFont(mediumSBFeedFontWithSize(14));
  text.setAdjustsFontSizeToFitWidth(true);
  // Long text shrinks from 14 points to no less than 10, since 14 × 5/7 = 10.
  text.setMinimumScaleFactor(5.0 / 7.0);
  text.setTextColor(sbFeedDarkTextColor());
  text.setHighlightedTextColor(Qt::white);
  auto selected = std::make_shared<platform::ui::View>();
  selected->setBackgroundColor(sbFeedBlueColor());
  setSelectedBackgroundView(std::move(selected));
  setClipsToBounds(true);
}
