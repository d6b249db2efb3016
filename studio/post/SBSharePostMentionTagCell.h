#pragma once

#include "SonbrixKit/people/SBUserMentionMatchCell.h"

// A suggested user in the post screen's list under the caption: the mention
// candidate's row under the screen's own reuse identifier. Main thread.
class SBSharePostMentionTagCell : public SBUserMentionMatchCell {
 public:
  static inline const QString className = QStringLiteral("SBSharePostMentionTagCell");
  static QString reuseIdentifier() { return QStringLiteral("SBSharePostMentionTagCellID"); }

  using SBUserMentionMatchCell::SBUserMentionMatchCell;
};
