/*
 * Sets fonts, colours and the line count once at construction, so a reused cell keeps its look and
 * only its view model has to be set again for each row.
 */
#include "SonbrixKit/share/SBPostPrivacyTableCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

SBPostPrivacyTableCell::SBPostPrivacyTableCell(const QString& reuseIdentifier)
    : SBBasePostTableViewCell(reuseIdentifier) {
  textLabel().setFont(mediumSonbrixShareFontWithSize(14));
  textLabel().setTextColor(sonbrixShareGrayTextColor());
  detailTextLabel().setFont(mediumSonbrixShareFontWithSize(12));
  detailTextLabel().setTextColor(sonbrixShareGrayTextColor());
  detailTextLabel().setNumberOfLines(2);
}
