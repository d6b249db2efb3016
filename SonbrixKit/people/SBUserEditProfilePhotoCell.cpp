/*
 * Restyles the inherited photo row in white over clear and makes its picture an accessibility
 * element.
 */
#include "SonbrixKit/people/SBUserEditProfilePhotoCell.h"

#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "platform/ui/controls/Button.h"

using namespace platform::ui;

SBUserEditProfilePhotoCell::SBUserEditProfilePhotoCell(const QString& reuseIdentifier)
    : SBUserProfileEditPhotoCell(reuseIdentifier) {
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  SBFeedImageView& picture = userProfileImageView();
  picture.setIsAccessibilityElement(true);
  // Label and hint are copied once from the button, so the picture reads the same; later changes
  // to the button's texts do not follow.
  picture.setAccessibilityLabel(editPhotoButton().accessibilityLabel());
  picture.setAccessibilityHint(editPhotoButton().accessibilityHint());
  editPhotoLabel().setTextColor(Qt::white);
  lineLayer().setBackgroundColor(Qt::white);
}
