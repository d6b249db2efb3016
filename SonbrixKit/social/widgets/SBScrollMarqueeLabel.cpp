/*
 * Scrolls a text with two labels of the same content, each jumping behind the other once it has
 * left the view. Setting a text that is not empty stops any motion and places the labels;
 * startMarqueeAnimation then runs a timer whose ticks move them. Whether the second label is
 * hidden records whether the text fits, so the labels must be placed before a start. The view is
 * ticking, resting with a restart scheduled, or idle, and stopMarqueeAnimation leads from the
 * first two to the last.
 */
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"

#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "platform/ui/views/GradientLayer.h"
#include "platform/ui/views/Label.h"

#include <cmath>
#include <limits>

using platform::ui::AttributedString;

namespace {
constexpr double edgeFade = 8;

QColor shade(int red, int green, int blue, double alpha) {
  QColor colour(red, green, blue);
  colour.setAlphaF(float(alpha));
  return colour;
}
}  // namespace

SBScrollMarqueeLabel::SBScrollMarqueeLabel(const QRectF& frame)
    : View(frame),
      leftBoundLayer_(std::make_shared<platform::ui::GradientLayer>()),
      rightBoundLayer_(std::make_shared<platform::ui::GradientLayer>()),
      scrollLabelOne_(std::make_shared<platform::ui::Label>()),
      scrollLabelTwo_(std::make_shared<platform::ui::Label>()) {
  setClipsToBounds(true);
  for (const auto& label : {scrollLabelOne_, scrollLabelTwo_}) {
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    // Both copies carry the same text, which a screen reader would otherwise meet twice.
    label->setIsAccessibilityElement(false);
    addSubview(label);
  }
  rightBoundLayer_->setColors({shade(10, 10, 10, 0.1), shade(10, 10, 10, 1)});
  leftBoundLayer_->setColors({shade(10, 10, 10, 1), shade(10, 10, 10, 0.1)});
  for (const auto& edge : {leftBoundLayer_, rightBoundLayer_}) {
    // The colours run from left to right, so the stronger shade lies at the outer side of each
    // edge: first in the left layer, last in the right one.
    edge->setStartPoint({0, 0.5});
    edge->setEndPoint({1, 0.5});
    layer().addSublayer(edge);
  }
}

SBScrollMarqueeLabel::~SBScrollMarqueeLabel() { scheduledRestart_.dispose(); }

void SBScrollMarqueeLabel::setLabelsAlignedLeft() {
  scrollLabelOne_->setTextAlignment(platform::ui::TextAlignment::Left);
  scrollLabelTwo_->setTextAlignment(platform::ui::TextAlignment::Left);
}

void SBScrollMarqueeLabel::setGradientColorWhite() {
  setLabelsAlignedLeft();
  rightBoundLayer_->setColors({shade(255, 255, 255, 0), shade(255, 255, 255, 1)});
  leftBoundLayer_->setHidden(true);
}

void SBScrollMarqueeLabel::setGradientColorFeatured() {
  setLabelsAlignedLeft();
  rightBoundLayer_->setColors({shade(169, 0, 0, 0), shade(169, 0, 0, 0.1)});
  leftBoundLayer_->setHidden(true);
}

void SBScrollMarqueeLabel::setMarqueeFont(const platform::ui::Font& font) {
  scrollLabelOne_->setFont(font);
  scrollLabelTwo_->setFont(font);
  // The text is set again because an attributed text carries its own font, and a new font can
  // change whether it fits. This stops a running scroll and turns an attributed text set before
  // into a plain one.
  setMarqueeText(scrollLabelOne_->text());
}

void SBScrollMarqueeLabel::setMarqueeColor(const QColor& color) {
  scrollLabelOne_->setTextColor(color);
  scrollLabelTwo_->setTextColor(color);
  setMarqueeText(scrollLabelOne_->text());
}

void SBScrollMarqueeLabel::setMarqueeText(const QString& text) {
  setMarqueeAttributedText(text.isEmpty()
                               ? AttributedString()
                               : AttributedString(text, scrollLabelOne_->font(), scrollLabelOne_->textColor()));
}

void SBScrollMarqueeLabel::setMarqueeAttributedText(const AttributedString& text) {
  stopMarqueeAnimation();
  if (text.isEmpty()) {
    scrollLabelOne_->setText({});
    scrollLabelTwo_->setText({});
    return;
  }
  scrollLabelOne_->setAttributedText(text);
  scrollLabelTwo_->setAttributedText(text);
  setupMarqueePositions();
}

AttributedString SBScrollMarqueeLabel::attributedString() const { return scrollLabelOne_->attributedText(); }

void SBScrollMarqueeLabel::setupMarqueePositions() {
  const QSizeF unbounded(std::numeric_limits<float>::max(), bounds().height());
  // The 8 extra points count when deciding whether the text fits: a text 150.3 wide takes 151 + 8
  // = 159, so it scrolls in a view 155 wide and rests in one 200 wide. The second copy then starts
  // at 159 + 20 = 179.
  const double width = std::ceil(scrollLabelTwo_->attributedText().boundingRect(unbounded).width()) + 8;
  const double height = bounds().height();
  scrollLabelOne_->setFrame({0, 0, width, height});
  if (width > std::ceil(bounds().width())) {
    scrollLabelTwo_->setFrame({scrollLabelOne_->frame().right() + gap, 0, width, height});
    scrollLabelTwo_->setHidden(false);
  } else {
    scrollLabelOne_->setFrame(bounds());
    scrollLabelTwo_->setHidden(true);
  }
  leftBoundLayer_->setFrame({0, 0, gap, height});
  rightBoundLayer_->setFrame({bounds().width(), 0, gap, height});
}

void SBScrollMarqueeLabel::layoutSubviews() {
  View::layoutSubviews();
  // This also puts the copies back at their start during a scroll; the timer keeps running and
  // moves them on from there.
  setupMarqueePositions();
  // Must follow setupMarqueePositions, which sets other frames for the two fades.
  leftBoundLayer_->setFrame({0, 0, edgeFade, bounds().height()});
  rightBoundLayer_->setFrame({bounds().width() - edgeFade, 0, edgeFade, bounds().height()});
}

void SBScrollMarqueeLabel::startMarqueeAnimation() {
  // A call during the rest starts the scroll early, as there is no timer then; the scheduled
  // restart later finds a timer and does nothing.
  if (scrollLabelTwo_->isHidden() || marqueeTimer_) return;
  marqueeTimer_ = std::make_unique<SBTimer>();
  // A tick may end the timer, so it runs after the timer's call, and only while the view lives.
  marqueeTimer_->scheduledTimerWithTimeInterval(tickSeconds, true, [weak = weak_from_this()] {
    SBModelSchedulers::main()->schedule([weak] {
      if (const auto view = weak.lock()) static_cast<SBScrollMarqueeLabel&>(*view).tick();
    });
  });
}

void SBScrollMarqueeLabel::tick() {
  const auto moved = [](platform::ui::Label& label, double x) {
    label.setFrame({x, 0, label.frame().width(), label.frame().height()});
  };
  moved(*scrollLabelOne_, scrollLabelOne_->frame().x() - 1);
  moved(*scrollLabelTwo_, scrollLabelTwo_->frame().x() - 1);
  // With copies 159 wide, tick 160 brings the first one's right edge to -1 and the second to x =
  // 19, so the first jumps to 19 + 159 + 20 = 198.
  if (scrollLabelOne_->frame().right() < 0) moved(*scrollLabelOne_, scrollLabelTwo_->frame().right() + gap);
  if (scrollLabelTwo_->frame().right() < 0) moved(*scrollLabelTwo_, scrollLabelOne_->frame().right() + gap);
  // The exact comparison works because widths are rounded up and steps are 1 point, so x stays
  // whole and lands on 0. Copies 159 wide come round after 2 * (159 + 20) = 358 ticks, with the
  // second back at 179, just as at the start.
  if (scrollLabelOne_->frame().x() != 0) return;
  // Back at the start: rest, then scroll again.
  if (marqueeTimer_) marqueeTimer_->invalidate();
  marqueeTimer_.reset();
  scheduledRestart_ = SBModelSchedulers::main()->after(restSeconds, [weak = weak_from_this()] {
    if (const auto view = weak.lock()) static_cast<SBScrollMarqueeLabel&>(*view).startMarqueeAnimation();
  });
}

void SBScrollMarqueeLabel::stopMarqueeAnimation() {
  // Comes before the check for a timer, because during the rest there is none and only the pending
  // restart has to go. The copies are then already at their start and need no placing.
  scheduledRestart_.dispose();
  if (!marqueeTimer_) return;
  marqueeTimer_->invalidate();
  marqueeTimer_.reset();
  setupMarqueePositions();
}
