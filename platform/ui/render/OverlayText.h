#pragma once

#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextLayout.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QTextLayout;

namespace platform::ui {

// One styled text drawn over a picture: a single font, fill and outline colours and
// letter spacing for the whole string.
struct OverlayText {
  QString text;
  Font font;
  QColor fillColor = Qt::black;
  // Invalid: no outline.
  QColor strokeColor;
  // Outline width in percent of the point size; negative draws the fill and the
  // outline, positive the outline alone.
  double strokeWidth = 0;
  // Extra space after every character, in points.
  double kern = 0;
};

// Lays an OverlayText out in lines with Qt's text engine and draws it from the top
// of a box, each line aligned in the box's width.
class OverlayTextLayout {
 public:
  // With `wraps` lines break at words (or anywhere in a word too long for a line);
  // without, only at line breaks. A valid `tint` draws every glyph and outline in
  // that colour alone, as a shadow.
  OverlayTextLayout(const OverlayText& text, TextAlignment alignment, bool wraps, const QColor& tint = {});
  ~OverlayTextLayout();
  OverlayTextLayout(const OverlayTextLayout&) = delete;
  OverlayTextLayout& operator=(const OverlayTextLayout&) = delete;

  // Lays the lines out `width` points wide; returns the widest line's width and the
  // lines' total height, in points.
  QSizeF layout(double width);
  // The number of characters in the whole lines of the last layout that fit within
  // `height` points from the top.
  int visibleLength(double height) const;
  int length() const;
  // Draws the last layout's lines from the top of `rect`; lines below it are drawn too.
  void draw(QPainter& painter, const QRectF& rect) const;

 private:
  std::unique_ptr<QTextLayout> layout_;
};

}  // namespace platform::ui
