#pragma once

#include "SonbrixKit/people/SBUserProfileHeaderCell.h"

// A section title of the earlier profile editor ("Username", "Bio"): the profile
// editing screen's title row in white over clear. Main thread.
class SBUserEditProfileHeaderCell : public SBUserProfileHeaderCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfileHeaderIdentifier");
  explicit SBUserEditProfileHeaderCell(const QString& reuseIdentifier);
};
