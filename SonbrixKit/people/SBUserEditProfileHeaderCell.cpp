/*
 * Recolours the inherited title row: white text, with cell and content view clear so the
 * background shows.
 */
#include "SonbrixKit/people/SBUserEditProfileHeaderCell.h"

SBUserEditProfileHeaderCell::SBUserEditProfileHeaderCell(const QString& reuseIdentifier)
    : SBUserProfileHeaderCell(reuseIdentifier) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  titleHeaderLabel().setTextColor(Qt::white);
}
