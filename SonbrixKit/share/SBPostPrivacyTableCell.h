#pragma once

#include "SonbrixKit/social/lists/SBBasePostTableViewCell.h"

// A privacy choice of a composer: its name over a two-line explanation.
class SBPostPrivacyTableCell : public SBBasePostTableViewCell {
 public:
  explicit SBPostPrivacyTableCell(const QString& reuseIdentifier);
};
