/*
 * Styles a transparent settings row whose lines and red selection come from separate views
 * attached to the cell. The constructor sets up the title, then calls the shared install function,
 * which returns the background so that the row can later switch its lines.
 */
#include "studio/common/SBAppSettingsCardCell.h"

#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

std::shared_ptr<SBAppSettingsCellBackground> sbInstallSettingsCellBackground(TableViewCell& cell) {
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(sbAppRedColor());
  cell.setSelectedBackgroundView(selected);
  auto background = std::make_shared<SBAppSettingsCellBackground>(cell.bounds());
  background->setBackgroundColor(Qt::transparent);
  cell.setBackgroundView(background);
  return background;
}

SBAppSettingsCardCell::SBAppSettingsCardCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
  setBackgroundColor(Qt::transparent);
  textLabel().setTextColor(Qt::white);
  textLabel().setHighlightedTextColor(Qt::white);
  textLabel().setFont(sbAppMediumFontWithSize(14));
  textLabel().setNumberOfLines(1);
  textLabel().setAdjustsFontSizeToFitWidth(true);
  // The factor is relative to the 14-point font, so a long title shrinks to 10 points at the
  // smallest.
  textLabel().setMinimumScaleFactor(10.0 / 14);
  cardBackView_ = sbInstallSettingsCellBackground(*this);
}
