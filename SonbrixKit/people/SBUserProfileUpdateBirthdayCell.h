#pragma once

#include "platform/ui/lists/TableViewCell.h"

// The birthday row of the profile editing screen: "Birthday" at the left, the date
// (or "Select Date") at the right, in the regular font at 16. Main thread.
class SBUserProfileUpdateBirthdayCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserProfileUpdateBirthdayCellID");
  explicit SBUserProfileUpdateBirthdayCell(const QString& reuseIdentifier);

  void layoutSubviews() override;
};
