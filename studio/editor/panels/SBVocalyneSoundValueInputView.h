#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Label;
class TextField;
}  // namespace platform::ui

// The dark overlay in which one sound value is typed: its title (the value's name
// and range) over one numeric field in a red frame.
class SBVocalyneSoundValueInputView : public platform::ui::View {
 public:
  explicit SBVocalyneSoundValueInputView(const QRectF& frame = {});

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  // The frame round the field.
  platform::ui::View& soundInputBackground() const { return *soundInputBackground_; }
  platform::ui::TextField& inputTextField() const { return *inputTextField_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::View> soundInputBackground_;
  std::shared_ptr<platform::ui::TextField> inputTextField_;
};
