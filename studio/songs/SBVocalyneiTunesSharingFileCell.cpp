/*
 * Builds a subtitle-style row and sets its colors and fonts once, in the constructor, so code that
 * fills a row has only the texts left to set.
 */
#include "studio/songs/SBVocalyneiTunesSharingFileCell.h"

#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

SBVocalyneiTunesSharingFileCell::SBVocalyneiTunesSharingFileCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier) {
  awakeFromNib();
}

void SBVocalyneiTunesSharingFileCell::awakeFromNib() {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  contentView().setBackgroundColor(sbAppDarkControlBackgroundColor());
  auto selected = std::make_shared<platform::ui::View>();
  selected->setBackgroundColor(sbAppRedColor());
  setSelectedBackgroundView(selected);
  textLabel().setFont(sbAppMediumFontWithSize(14));
  textLabel().setTextColor(sbAppLightTextColor());
  textLabel().setAdjustsFontSizeToFitWidth(true);
  // The factor is a share of the 14-point font: a long file name shrinks to 10 points at the
  // smallest.
  textLabel().setMinimumScaleFactor(10.0 / 14);
  detailTextLabel().setFont(sbAppMediumFontWithSize(11));
  detailTextLabel().setTextColor(sbAppMediumTextColor());
}
