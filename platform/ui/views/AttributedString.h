#pragma once

#include "platform/ui/views/Font.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <map>

#include <vector>

class QPainter;

namespace platform::ui {

// Text whose runs carry their own font and colour, and named values of their own
// (what a tap on the run means, for instance).
class AttributedString {
 public:
  struct Run {
    QString text;
    Font font;
    QColor color;
    std::map<QString, QString> attributes;
  };

  AttributedString() = default;
  AttributedString(const QString& text, const Font& font, const QColor& color);

  void append(const QString& text, const Font& font, const QColor& color, std::map<QString, QString> attributes = {});
  void append(const AttributedString& other);

  QString string() const;
  bool isEmpty() const { return runs_.empty(); }
  const std::vector<Run>& runs() const { return runs_; }
  // The value named `name` of the run holding the character at `index`; empty when
  // the run has none or the index is outside the text.
  QString attribute(const QString& name, int index) const;

  // The size the text takes when laid out in lines from the top left of a box
  // `size` wide, wrapping at words; as tall as the lines need, at most `size`'s height.
  QRectF boundingRect(const QSizeF& size) const;

 private:
  std::vector<Run> runs_;
};

}  // namespace platform::ui
