/*
 * Measures and draws text through TextLayout, with content() as the one source: attributed runs if
 * there are some, else the plain text in the label's font. Drawing and the hit test share a cached
 * layout, so a tap meets the same lines that are painted. Setters that change the layout's input
 * drop that cache.
 */
#include "platform/ui/views/Label.h"

#include <QPainter>

namespace platform::ui {

Label::Label(const QRectF& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setIsAccessibilityElement(true);
  setAccessibilityTraits(AccessibilityTraitStaticText);
}

void Label::setText(const QString& text) {
  text_ = text;
  // Leftover attributed runs would win over the new plain text in content().
  attributedText_ = {};
  textChanged();
}

void Label::setAttributedText(const AttributedString& text) {
  attributedText_ = text;
  text_ = text.string();
  textChanged();
}

AttributedString Label::content(double scale) const {
  if (attributedText_.isEmpty()) {
    const QColor color = highlighted_ && highlightedTextColor_.isValid() ? highlightedTextColor_ : textColor_;
    return {text_, font_.withSize(font_.pointSize() * scale), color};
  }
  if (scale == 1) return attributedText_;
  AttributedString scaled;
  for (const auto& run : attributedText_.runs())
    scaled.append(run.text, run.font.withSize(run.font.pointSize() * scale), run.color);
  return scaled;
}

double Label::fittingScale() const {
  // Shrinking needs the flag, a one-line limit, a positive minimum and a real width. With a
  // minimum of 0.5, text 200 wide gets 0.75 in a label 150 wide; in one 80 wide, 0.4 is raised to
  // 0.5.
  if (!adjustsFontSize_ || numberOfLines_ != 1 || minimumScaleFactor_ <= 0 || bounds().width() <= 0) return 1;
  const double natural = TextLayout(content(1), font_).layout(0, 1).width();
  if (natural <= bounds().width()) return 1;
  return qMax(minimumScaleFactor_, bounds().width() / natural);
}

QSizeF Label::sizeThatFits(const QSizeF& size) const {
  TextLayout layout(content(1), font_);
  return layout.layout(size.width() > 0 ? size.width() : 0, numberOfLines_);
}

QSizeF Label::intrinsicContentSize() const { return sizeThatFits({}); }

const TextLayout& Label::laidOut() const {
  const double width = bounds().width();
  // A resize goes through no setter of this class, so the width is compared here.
  if (!laidOut_ || laidOutWidth_ != width) {
    laidOut_ = std::make_unique<TextLayout>(content(fittingScale()), font_);
    laidOut_->layout(width, numberOfLines_);
    laidOutWidth_ = width;
  }
  return *laidOut_;
}

int Label::characterIndexAtPoint(const QPointF& point) const {
  return text_.isEmpty() ? -1 : laidOut().characterIndexAt(point, bounds(), alignment_);
}

void Label::draw(QPainter& painter) const {
  if (text_.isEmpty()) return;
  const TextLayout& layout = laidOut();
  painter.save();
  painter.setClipRect(bounds(), Qt::IntersectClip);
  if (shadowColor_.isValid()) drawShadow(painter);
  layout.draw(painter, bounds(), alignment_);
  painter.restore();
}

void Label::drawShadow(QPainter& painter) const {
  AttributedString shadow;
  const AttributedString text = content(fittingScale());
  // Keeps each run's font and the text's scale, so the shadow's lines break where the text's do.
  for (const auto& run : text.runs()) shadow.append(run.text, run.font, shadowColor_);
  TextLayout layout(shadow, font_);
  layout.layout(bounds().width(), numberOfLines_);
  layout.draw(painter, bounds().translated(shadowOffset_.width(), shadowOffset_.height()), alignment_);
}

QString Label::displayedText() const { return text_; }

}  // namespace platform::ui
