#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

// The sound panel's reset row: one "Reset" button that puts the selected take's
// simple effects back to their defaults. The row itself is not an accessibility
// element; its button is. Main thread only.
class SBVocalyneVolumeCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneVolumeCellID");

  explicit SBVocalyneVolumeCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Button& resetButton() const { return *resetButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> resetButton_;
};
