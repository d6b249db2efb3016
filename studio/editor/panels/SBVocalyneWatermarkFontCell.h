#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

// A font row, in the panel's settings (title "Font", the face in the detail) and in
// its font list (the face's name as title, a red checkmark on the face in use). The
// title sits at the left and the detail at the right, whatever style is asked for.
// Main thread only.
class SBVocalyneWatermarkFontCell : public platform::ui::TableViewCell {
 public:
  SBVocalyneWatermarkFontCell(Style style, const QString& reuseIdentifier);

  bool isCheckmarkShown() const { return accessoryView() != nullptr; }
  void setCheckmarkShown(bool shown);

  void layoutSubviews() override;
};
