#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class Button;
}

// The watermark panel's first row: the Text and Image buttons with a red line under
// the chosen one. Main thread only.
class SBVocalyneWatermarkTypeCell : public platform::ui::TableViewCell {
 public:
  static constexpr int textIndex = 0;
  static constexpr int imageIndex = 1;

  SBVocalyneWatermarkTypeCell(Style style, const QString& reuseIdentifier);

  platform::ui::View& separatorView() const { return *separatorView_; }
  platform::ui::Button& textButton() const { return *textButton_; }
  platform::ui::Button& imageButton() const { return *imageButton_; }
  // The underline; its tag is the chosen index.
  platform::ui::View& underlineView() const { return *underlineView_; }

  // 0 the text button, 1 the image button.
  void selectButtonAtIndex(int index);

  void layoutSubviews() override;

 private:
  void placeUnderline();

  std::shared_ptr<platform::ui::View> separatorView_;
  std::shared_ptr<platform::ui::Button> textButton_;
  std::shared_ptr<platform::ui::Button> imageButton_;
  std::shared_ptr<platform::ui::View> underlineView_;
};
