#pragma once

#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// The panel that asks for headphones before a take through the speaker: an
// animation of headphones being plugged in, a title with its explanation, and
// Continue (record anyway) and Cancel. Main thread.
class SBCameraHeadPhoneView : public platform::ui::View {
 public:
  static constexpr double width = 300;
  static constexpr double maximumHeight = 320;
  // Seconds for one round of the animation's frames.
  static constexpr double animationDuration = 3;

  explicit SBCameraHeadPhoneView(const QRectF& frame = {});

  void awakeFromNib();
  // Width 300; the text's height plus 250, at most 320.
  QSizeF intrinsicContentSize() const override;
  // The title in bold, the explanation below it smaller and dimmer.
  platform::ui::AttributedString getHeaderString() const;
  // "Required" when the guide song can only play with headphones; else "Recommended".
  bool requiredDisplay() const { return requiredDisplay_; }
  void setRequiredDisplay(bool required);

  platform::ui::ImageView& headphoneAnimationView() const { return *headphoneAnimationView_; }
  platform::ui::Label& headphoneLabel() const { return *headphoneLabel_; }
  platform::ui::Button& continueButton() const { return *continueButton_; }
  platform::ui::Button& cancelButton() const { return *cancelButton_; }

  void layoutSubviews() override;

 private:
  void updateLabel();

  std::shared_ptr<platform::ui::ImageView> headphoneAnimationView_;
  std::shared_ptr<platform::ui::Label> headphoneLabel_;
  std::shared_ptr<platform::ui::Button> continueButton_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
  bool requiredDisplay_ = false;
};
