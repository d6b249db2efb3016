#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class TextField;
}  // namespace platform::ui

// The full-size overlay in which the watermark text is typed: a darkened backdrop
// with one framed field and its clear button near the top. Main thread only.
class SBVocalyneInputWatermarkView : public platform::ui::View {
 public:
  static constexpr double fieldHeight = 44;

  SBVocalyneInputWatermarkView();

  platform::ui::View& watermarkBackground() const { return *watermarkBackground_; }
  platform::ui::TextField& watermarkTextField() const { return *watermarkTextField_; }
  platform::ui::Button& clearButton() const { return *clearButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> watermarkBackground_;
  std::shared_ptr<platform::ui::TextField> watermarkTextField_;
  std::shared_ptr<platform::ui::Button> clearButton_;
};
