/*
 * Measures and paints styled text with Qt's text layout engine. The constructor turns font,
 * colours and outline into one format over the whole string. `layout` then breaks it into lines,
 * and has to run before `visibleLength` and `draw`, which work on those lines.
 */
#include "platform/ui/render/OverlayText.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace platform::ui {

namespace {
Qt::Alignment qtAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Center:
      return Qt::AlignHCenter;
    case TextAlignment::Right:
      return Qt::AlignRight;
    case TextAlignment::Justified:
      return Qt::AlignJustify;
    case TextAlignment::Left:
      return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlignment::Natural:
      break;
  }
  return Qt::AlignLeft;
}

QTextCharFormat format(const OverlayText& text, const QColor& tint) {
  QFont font = text.font.qfont();
  font.setLetterSpacing(QFont::AbsoluteSpacing, text.kern);
  QTextCharFormat format;
  format.setFont(font);
  // The sign of the stroke width picks the mode: 3 draws only the outline, -3 outline and fill, 0
  // only the fill. A valid tint replaces both colours.
  const bool fills = !(text.strokeColor.isValid() && text.strokeWidth > 0);
  const QColor fill = tint.isValid() ? tint : text.fillColor;
  format.setForeground(fills ? fill : QColor(Qt::transparent));
  if (text.strokeColor.isValid() && text.strokeWidth != 0) {
    // The width is a percentage of the font size: -5 at 20 points gives a 1 point outline.
    const double width = std::abs(text.strokeWidth) * text.font.pointSize() / 100;
    format.setTextOutline(QPen(tint.isValid() ? tint : text.strokeColor, width));
  }
  return format;
}
}  // namespace

OverlayTextLayout::OverlayTextLayout(const OverlayText& text, TextAlignment alignment, bool wraps, const QColor& tint) {
  QString string = text.text;
  // The engine breaks lines only at line separators; same length, so the format keeps its place.
  string.replace(QLatin1Char('\n'), QChar::LineSeparator);
  layout_ = std::make_unique<QTextLayout>(string, text.font.qfont());
  layout_->setFormats({{0, int(string.size()), format(text, tint)}});
  QTextOption option(qtAlignment(alignment));
  option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout_->setTextOption(option);
}

OverlayTextLayout::~OverlayTextLayout() = default;

QSizeF OverlayTextLayout::layout(double width) {
  layout_->beginLayout();
  double y = 0;
  double widest = 0;
  for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
    line.setLineWidth(qMax(width, 0.0));
    line.setPosition({0, y});
    y += line.height();
    // The natural width ignores the space left over in a line, so the result can be narrower than
    // `width`.
    widest = qMax(widest, line.naturalTextWidth());
  }
  layout_->endLayout();
  return {widest, y};
}

// Counts the characters up to the last line that fits whole: with three lines of 20 and a height
// of 50, it returns the end of the second. A result below `length` means text is cut off.
int OverlayTextLayout::visibleLength(double height) const {
  int visible = 0;
  for (int i = 0; i < layout_->lineCount(); ++i) {
    const QTextLine line = layout_->lineAt(i);
    if (line.y() + line.height() > height) break;
    visible = line.textStart() + line.textLength();
  }
  return visible;
}

int OverlayTextLayout::length() const { return int(layout_->text().size()); }

void OverlayTextLayout::draw(QPainter& painter, const QRectF& rect) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  layout_->draw(&painter, rect.topLeft());
  painter.restore();
}

}  // namespace platform::ui
