#pragma once

#include "SonbrixKit/social/lists/SBBasePostTableViewCell.h"

// The account row of a composer: the user's round picture, name and "Sign Out".
class SBPostTableCell : public SBBasePostTableViewCell {
 public:
  explicit SBPostTableCell(const QString& reuseIdentifier);
  void layoutSubviews() override;
};
