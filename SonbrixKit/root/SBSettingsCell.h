#pragma once

#include "platform/ui/lists/TableViewCell.h"

// A row of the library's information screen: its text in the feed's dark medium
// face, white on the blue selection.
class SBSettingsCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBSettingsInfoCellIdentifier");

  explicit SBSettingsCell(const QString& reuseIdentifier = cellReuseIdentifier);
};
