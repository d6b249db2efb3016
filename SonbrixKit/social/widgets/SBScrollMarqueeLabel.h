#pragma once

#include "SonbrixKit/core/foundation/SBTimer.h"
#include "platform/reactive/Disposable.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class GradientLayer;
class Label;
}  // namespace platform::ui

// One line of text that, when wider than the view, scrolls left in an endless loop:
// 1 point a tick, 20 ticks a second, a second copy following 20 points behind, and a
// 5-second rest each time the first copy is back at the left edge. The text fades
// out under gradients at the edges. Idle until started; a new text stops it. Main
// thread only; held by shared_ptr.
class SBScrollMarqueeLabel : public platform::ui::View {
 public:
  static constexpr double tickSeconds = 0.05;
  static constexpr double restSeconds = 5;
  static constexpr double gap = 20;

  explicit SBScrollMarqueeLabel(const QRectF& frame = {});
  ~SBScrollMarqueeLabel() override;

  void setMarqueeText(const QString& text);
  void setMarqueeAttributedText(const platform::ui::AttributedString& text);
  platform::ui::AttributedString attributedString() const;
  void setMarqueeFont(const platform::ui::Font& font);
  void setMarqueeColor(const QColor& color);
  // Left-aligned text under a white fade at the right edge only.
  void setGradientColorWhite();
  // Left-aligned text under a faint dark red fade at the right edge only.
  void setGradientColorFeatured();

  void startMarqueeAnimation();
  void stopMarqueeAnimation();
  // The copies back at their start: side by side when the text is too wide, else
  // the first alone filling the view.
  void setupMarqueePositions();
  bool isScrolling() const { return marqueeTimer_ != nullptr; }
  // Moves the copies as one timer tick does.
  void tick();

  platform::ui::Label& scrollLabelOne() const { return *scrollLabelOne_; }
  platform::ui::Label& scrollLabelTwo() const { return *scrollLabelTwo_; }
  void layoutSubviews() override;

 private:
  void setLabelsAlignedLeft();

  std::shared_ptr<platform::ui::GradientLayer> leftBoundLayer_;
  std::shared_ptr<platform::ui::GradientLayer> rightBoundLayer_;
  std::shared_ptr<platform::ui::Label> scrollLabelOne_;
  std::shared_ptr<platform::ui::Label> scrollLabelTwo_;
  std::unique_ptr<SBTimer> marqueeTimer_;
  platform::reactive::Disposable scheduledRestart_;
};
