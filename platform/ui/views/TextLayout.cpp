/*
 * Turns attributed text into positioned lines and answers questions about them. The constructor
 * prepares the text and its formats, and layout then breaks the lines and records the size and
 * whether text was cut off. Drawing, hit testing and caret placement all read that result, so
 * layout must run before them. They share top and lineLeft, and need the same rectangle and
 * alignment to agree with each other.
 */
#include "platform/ui/views/TextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace platform::ui {

TextLayout::TextLayout(const AttributedString& text, const Font& defaultFont) : text_(text.string()) {
  // The layout engine breaks lines only at line separators; same length, so runs keep their places.
  text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
  layout_ = std::make_unique<QTextLayout>(text_, defaultFont.qfont());
  QList<QTextLayout::FormatRange> formats;
  int start = 0;
  for (const AttributedString::Run& run : text.runs()) {
    QTextCharFormat format;
    format.setFont(run.font.qfont());
    format.setForeground(run.color);
    const auto underline = run.attributes.find(AttributedString::underlineAttribute);
    format.setFontUnderline(underline != run.attributes.end() && underline->second.toBool());
    // Offsets count characters over all the runs: runs of 2 and 3 characters start at 0 and 2.
    formats.append({start, int(run.text.size()), format});
    start += int(run.text.size());
  }
  layout_->setFormats(formats);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout_->setTextOption(option);
}

QSizeF TextLayout::layout(double width, int maximumLines) {
  layout_->beginLayout();
  double y = 0;
  double usedWidth = 0;
  truncated_ = false;
  while (true) {
    QTextLine line = layout_->createLine();
    if (!line.isValid()) break;
    // Only creating one line too many shows that text is left over. That line stays in the layout
    // with no columns and adds no height, so the other methods have to skip it.
    if (maximumLines > 0 && layout_->lineCount() > maximumLines) {
      truncated_ = true;
      line.setNumColumns(0);
      line.setPosition({0, y});
      break;
    }
    // A width of zero or less means practically no wrapping.
    line.setLineWidth(width > 0 ? width : 1e6);
    line.setPosition({0, y});
    y += line.height();
    usedWidth = qMax(usedWidth, line.naturalTextWidth());
  }
  layout_->endLayout();
  size_ = {std::ceil(usedWidth), std::ceil(y)};
  return size_;
}

int TextLayout::lineCount() const {
  int count = 0;
  for (int i = 0; i < layout_->lineCount(); ++i) count += layout_->lineAt(i).textLength() > 0 ? 1 : 0;
  return count;
}

double TextLayout::top(const QRectF& rect) const {
  // Text 30 high in a rectangle 50 high starts 10 down. Text taller than the rectangle starts at
  // its top rather than above it.
  return rect.top() + qMax(0.0, (rect.height() - size_.height()) / 2);
}

// Natural and Justified are placed like Left.
double TextLayout::lineLeft(const QTextLine& line, const QRectF& rect, TextAlignment alignment) const {
  const double slack = rect.width() - line.naturalTextWidth();
  if (alignment == TextAlignment::Center) return rect.left() + slack / 2;
  if (alignment == TextAlignment::Right) return rect.left() + slack;
  return rect.left();
}

void TextLayout::draw(QPainter& painter, const QRectF& rect, TextAlignment alignment) const {
  const double y = top(rect);
  painter.save();
  for (int i = 0; i < layout_->lineCount(); ++i) {
    const QTextLine line = layout_->lineAt(i);
    // QTextLine::draw adds the line's own position, so y stays the top of the whole block and
    // line.x() is cancelled out.
    if (line.textLength() > 0) line.draw(&painter, {lineLeft(line, rect, alignment) - line.x(), y});
  }
  painter.restore();
}

int TextLayout::characterIndexAt(const QPointF& point, const QRectF& rect, TextAlignment alignment) const {
  const double y = point.y() - top(rect);
  for (int i = 0; i < layout_->lineCount(); ++i) {
    const QTextLine line = layout_->lineAt(i);
    if (line.textLength() == 0 || y < line.y() || y >= line.y() + line.height()) continue;
    const double x = point.x() - lineLeft(line, rect, alignment);
    // A point beside the line's text hits no character, even though it is level with the line.
    if (x < 0 || x > line.naturalTextWidth()) return -1;
    return line.xToCursor(x, QTextLine::CursorOnCharacter);
  }
  return -1;
}

QRectF TextLayout::caretRect(int index, const QRectF& rect, TextAlignment alignment, double width) const {
  // The last shown line that starts at or before the caret holds it: at a wrap the
  // caret goes to the start of the next line, as typing there would continue.
  // A line cut off by the line limit shows nothing and holds no caret.
  const int shownLines = layout_->lineCount() - (truncated_ ? 1 : 0);
  QTextLine holder;
  // The first line is accepted whatever the index, so there is a holder whenever a line is shown.
  for (int i = 0; i < shownLines && (i == 0 || layout_->lineAt(i).textStart() <= index); ++i)
    holder = layout_->lineAt(i);
  if (!holder.isValid()) return {};
  const double x = lineLeft(holder, rect, alignment) - holder.x() + holder.cursorToX(index);
  // The caret is centred on the text position but kept inside the rectangle: at x 100 in a width
  // of 100, a caret 2 wide moves from 99 to 98.
  const double left = qBound(rect.left(), x - width / 2, rect.right() - width);
  return {left, top(rect) + holder.y(), width, holder.height()};
}

}  // namespace platform::ui
