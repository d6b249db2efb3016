#pragma once

#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/View.h"

#include <QImage>

#include <memory>
#include <vector>

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// The helpful tip shown after the first camera load: record for the full
// duration, the take stops at the limit; with an OK button. Main thread.
class SBCameraTipView : public platform::ui::View {
 public:
  static constexpr double width = 300;
  // Seconds for one round of the animation's frames.
  static constexpr double animationDuration = 5;

  explicit SBCameraTipView(const QRectF& frame = {});

  void awakeFromNib();
  // Three lines: the heading, the advice, and the reason, each dimmer than the last.
  platform::ui::AttributedString getHeaderString() const;
  // Width 300; the text's height plus 118, however tall the text.
  QSizeF intrinsicContentSize() const override;

  platform::ui::ImageView& timerAnimationView() const { return *timerAnimationView_; }
  platform::ui::Label& tipLabel() const { return *tipLabel_; }
  platform::ui::Button& continueButton() const { return *continueButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> timerAnimationView_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  std::shared_ptr<platform::ui::Button> continueButton_;
};
