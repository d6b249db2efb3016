/*
 * Restyles the inherited row once, at construction, after the base constructor has run; layout and
 * text handling stay with the base class.
 */
#include "SonbrixKit/people/SBUserEditProfileTextViewCell.h"

#include "platform/ui/controls/TextView.h"

SBUserEditProfileTextViewCell::SBUserEditProfileTextViewCell(const QString& reuseIdentifier)
    : SBUserProfileTextViewCell(reuseIdentifier) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  setIsAccessibilityElement(false);
  textView().setTextColor(Qt::white);
  textView().setBackgroundColor(Qt::transparent);
  lineLayer().setBackgroundColor(Qt::white);
}
