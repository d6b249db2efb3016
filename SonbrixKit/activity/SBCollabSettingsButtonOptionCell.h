#pragma once

#include "platform/ui/lists/TableViewCell.h"

class SBControlButton;

// The last row of the collaboration settings panel: the red "Done" button that
// closes it. The row itself is neither selectable nor read by a screen reader.
class SBCollabSettingsButtonOptionCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBCollabSettingsButtonOptionCellID");

  explicit SBCollabSettingsButtonOptionCell(const QString& reuseIdentifier = cellReuseIdentifier);

  SBControlButton& optionButton() const { return *optionButton_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<SBControlButton> optionButton_;
};
