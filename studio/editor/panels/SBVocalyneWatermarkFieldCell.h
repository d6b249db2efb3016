#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class TextField;
}

// The watermark text row: a field showing the text, which the panel never lets edit
// in place (typing happens in the full-size overlay). Main thread only.
class SBVocalyneWatermarkFieldCell : public platform::ui::TableViewCell {
 public:
  SBVocalyneWatermarkFieldCell(Style style, const QString& reuseIdentifier);

  platform::ui::TextField& displayTextField() const { return *displayTextField_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TextField> displayTextField_;
};
