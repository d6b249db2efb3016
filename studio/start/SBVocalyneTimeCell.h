#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

// One row of the length list: a medium label on the dark control colour, a hairline
// inset 8 points at the bottom and, on the chosen length, a red checkmark.
class SBVocalyneTimeCell : public platform::ui::TableViewCell {
 public:
  explicit SBVocalyneTimeCell(const QString& reuseIdentifier);

  bool isChecked() const { return accessoryView() != nullptr; }
  void setChecked(bool checked);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> lineLayer_;
};
