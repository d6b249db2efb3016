#pragma once

#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/TextLayout.h"
#include "platform/ui/views/View.h"

namespace platform::ui {

// Read-only text: plain text in one font and colour, or attributed text.
class Label : public View {
 public:
  explicit Label(const QRectF& frame = {});

  const QString& text() const { return text_; }
  void setText(const QString& text);
  const AttributedString& attributedText() const { return attributedText_; }
  // Replaces the plain text; an empty one brings the plain text back.
  void setAttributedText(const AttributedString& text);

  const Font& font() const { return font_; }
  void setFont(const Font& font) {
    font_ = font;
    textChanged();
  }
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color) {
    textColor_ = color;
    forgetLayout();
  }
  QColor highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(const QColor& color) {
    highlightedTextColor_ = color;
    forgetLayout();
  }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    forgetLayout();
  }
  // A copy of the text in this colour drawn beneath it, moved by `shadowOffset`
  // points (x right, y down); no shadow while the colour is invalid.
  QColor shadowColor() const { return shadowColor_; }
  void setShadowColor(const QColor& color) { shadowColor_ = color; }
  QSizeF shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(const QSizeF& offset) { shadowOffset_ = offset; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  // 0: as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines) {
    numberOfLines_ = lines;
    textChanged();
  }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    forgetLayout();
  }
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor) {
    minimumScaleFactor_ = factor;
    forgetLayout();
  }

  // The scale the text is drawn at: below 1 when it shrinks to fit the width.
  double fittingScale() const;

  // The index in the text of the character shown under `point`, or -1 (for taps on words).
  int characterIndexAtPoint(const QPointF& point) const;

  QSizeF sizeThatFits(const QSizeF& size) const override;
  QSizeF intrinsicContentSize() const override;
  void draw(QPainter& painter) const override;
  QString displayedText() const override;

 private:
  // What is drawn: the attributed text, else the plain text in the label's font and colour.
  AttributedString content(double scale) const;
  // The lines as drawn at the current width, laid out again only after a change or a new width:
  // labels are drawn every frame.
  const TextLayout& laidOut() const;
  void drawShadow(QPainter& painter) const;
  void forgetLayout() { laidOut_.reset(); }
  void textChanged() {
    forgetLayout();
    invalidateIntrinsicContentSize();
  }

  QString text_;
  AttributedString attributedText_;
  Font font_;
  QColor textColor_ = Qt::black;
  QColor highlightedTextColor_;
  bool highlighted_ = false;
  QColor shadowColor_;
  QSizeF shadowOffset_{0, -1};
  TextAlignment alignment_ = TextAlignment::Natural;
  int numberOfLines_ = 1;
  bool adjustsFontSize_ = false;
  double minimumScaleFactor_ = 0;
  mutable std::unique_ptr<TextLayout> laidOut_;
  mutable double laidOutWidth_ = 0;
};

}  // namespace platform::ui
