#pragma once

#include "SonbrixKit/people/SBUserProfileEditPhotoCell.h"

// The earlier profile editor's photo row: the profile editing screen's photo row in
// white over clear, whose picture itself also answers to the screen reader (and to
// touches in the photo step). Main thread.
class SBUserEditProfilePhotoCell : public SBUserProfileEditPhotoCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfilePhotoIdentifier");
  explicit SBUserEditProfilePhotoCell(const QString& reuseIdentifier);
};
