#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class Button;
}

// A size row ("Small", "Medium", "Large") that the panel registers but whose rows
// never include it. Main thread only.
class SBVocalyneWatermarkSizeCell : public platform::ui::TableViewCell {
 public:
  SBVocalyneWatermarkSizeCell(Style style, const QString& reuseIdentifier);

  platform::ui::Label& sizeLabel() const { return *sizeLabel_; }
  platform::ui::Button& smallSizeButton() const { return *smallSizeButton_; }
  platform::ui::Button& mediumSizeButton() const { return *mediumSizeButton_; }
  platform::ui::Button& largeSizeButton() const { return *largeSizeButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> sizeLabel_;
  std::shared_ptr<platform::ui::Button> smallSizeButton_;
  std::shared_ptr<platform::ui::Button> mediumSizeButton_;
  std::shared_ptr<platform::ui::Button> largeSizeButton_;
};
