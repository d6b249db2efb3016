/*
 * Declares a table row that owns seven buttons and places them in one line; it reports no events
 * itself, so code that uses the row works with each button through its accessor.
 */
#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
// A forward declaration is enough for shared pointers and references; code that calls a button's
// methods must include Button.h itself.
class Button;
}

// The watermark text's adjust row: three alignment buttons, then smaller and larger
// text, then tighter and wider spacing. Main thread only.
class SBVocalyneWatermarkAdjustCell : public platform::ui::TableViewCell {
 public:
  SBVocalyneWatermarkAdjustCell(Style style, const QString& reuseIdentifier);

  // The accessors return references to buttons made in the constructor and not replaced
  // afterwards, so a reference holds as long as the row does.
  platform::ui::Button& leftAlignButton() const { return *leftAlignButton_; }
  platform::ui::Button& centerAlignButton() const { return *centerAlignButton_; }
  platform::ui::Button& rightAlignButton() const { return *rightAlignButton_; }
  platform::ui::Button& textSizeMinusButton() const { return *textSizeMinusButton_; }
  platform::ui::Button& textSizePlusButton() const { return *textSizePlusButton_; }
  platform::ui::Button& textSpaceMinusButton() const { return *textSpaceMinusButton_; }
  platform::ui::Button& textSpacePlusButton() const { return *textSpacePlusButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> leftAlignButton_;
  std::shared_ptr<platform::ui::Button> centerAlignButton_;
  std::shared_ptr<platform::ui::Button> rightAlignButton_;
  std::shared_ptr<platform::ui::Button> textSizeMinusButton_;
  std::shared_ptr<platform::ui::Button> textSizePlusButton_;
  std::shared_ptr<platform::ui::Button> textSpaceMinusButton_;
  std::shared_ptr<platform::ui::Button> textSpacePlusButton_;
};
