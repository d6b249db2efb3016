#pragma once

#include "SonbrixKit/people/SBUserProfileTextViewCell.h"

// The earlier profile editor's bio row: the profile editing screen's bio row in
// white over clear. Main thread.
class SBUserEditProfileTextViewCell : public SBUserProfileTextViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfileTextViewIdentifier");
  explicit SBUserEditProfileTextViewCell(const QString& reuseIdentifier);
};
