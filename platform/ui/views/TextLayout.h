#pragma once

#include "platform/ui/views/AttributedString.h"

#include <QTextLayout>

#include <memory>

namespace platform::ui {

enum class TextAlignment { Left, Center, Right, Natural, Justified };

// Lays out attributed text in lines with Qt's text engine and draws it: the one
// place that measures text, so labels, text views and row heights agree.
class TextLayout {
 public:
  TextLayout(const AttributedString& text, const Font& defaultFont);

  // Breaks the text into at most `maximumLines` lines (0: any number) of at most
  // `width` and returns the size used.
  QSizeF layout(double width, int maximumLines);
  // Draws the laid-out lines inside `rect`, vertically centred, aligned as asked.
  void draw(QPainter& painter, const QRectF& rect, TextAlignment alignment) const;

  int lineCount() const;
  // Index of the character drawn under `point` by `draw` into `rect`, or -1.
  int characterIndexAt(const QPointF& point, const QRectF& rect, TextAlignment alignment) const;
  bool isTruncated() const { return truncated_; }
  // Where `draw` into `rect` puts a caret before the character at `index` (the text's
  // length: after the last one): one line high and `width` wide, at the line's text
  // position. An empty text has its caret where its first line would start.
  QRectF caretRect(int index, const QRectF& rect, TextAlignment alignment, double width) const;

 private:
  // Where `draw` puts the first line's top and a line's left edge.
  double top(const QRectF& rect) const;
  double lineLeft(const QTextLine& line, const QRectF& rect, TextAlignment alignment) const;

  QString text_;
  std::unique_ptr<QTextLayout> layout_;
  QSizeF size_;
  bool truncated_ = false;
};

}  // namespace platform::ui
