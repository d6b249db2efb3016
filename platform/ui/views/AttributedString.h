#pragma once

#include "platform/ui/views/Font.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

class QPainter;

namespace platform::ui {

// Text whose runs carry their own font and colour, and named values of their own
// (what a tap on the run means, the record a run stands for). Values are compared
// with QVariant's equality, so a shared record is the same value wherever it is set.
// Positions and lengths count UTF-16 units.
class AttributedString {
 public:
  using Attributes = std::map<QString, QVariant>;
  // A run whose value under this name is true is drawn underlined.
  static inline const QString underlineAttribute = QStringLiteral("Underline");

  struct Run {
    QString text;
    Font font;
    QColor color;
    Attributes attributes;
    // Same look and values, whatever the text.
    bool looksLike(const Run& other) const;
  };

  struct Range {
    int location = 0;
    int length = 0;
    int end() const { return location + length; }
    bool operator==(const Range&) const = default;
  };

  AttributedString() = default;
  AttributedString(const QString& text, const Font& font, const QColor& color, Attributes attributes = {});

  void append(const QString& text, const Font& font, const QColor& color, Attributes attributes = {});
  void append(const AttributedString& other);

  QString string() const;
  int length() const;
  bool isEmpty() const { return runs_.empty(); }
  const std::vector<Run>& runs() const { return runs_; }
  // Equal text, looks and values, however the runs are cut.
  bool operator==(const AttributedString& other) const;

  // The value named `name` at `index`; empty when the character has none or the index
  // is outside the text. `effectiveRange`, when given, receives the whole stretch
  // around `index` over which the value stays the same (absence included).
  QVariant attribute(const QString& name, int index, Range* effectiveRange = nullptr) const;
  // Each stretch of `range` over which the value named `name` stays the same, from
  // the end of the text towards its start, absent values included; `visit` may
  // change this text at or after the stretch it is given.
  void enumerateAttributeReverse(const QString& name, Range range,
                                 const std::function<void(const QVariant& value, Range stretch)>& visit) const;

  AttributedString attributedSubstring(Range range) const;
  void replaceCharacters(Range range, const AttributedString& replacement);
  // The characters of `range` take exactly this look and these values.
  void setAttributes(Range range, const Font& font, const QColor& color, const Attributes& attributes = {});
  void addAttribute(const QString& name, const QVariant& value, Range range);

  // The size the text takes when laid out in lines from the top left of a box
  // `size` wide, wrapping at words; as tall as the lines need, at most `size`'s height.
  QRectF boundingRect(const QSizeF& size) const;

 private:
  // Cuts the runs so that one starts at `index`; the index of that run.
  size_t splitAt(int index);
  // Applies `change` to every run inside `range`, then joins runs that look alike.
  void editRuns(Range range, const std::function<void(Run&)>& change);
  void joinRuns();

  std::vector<Run> runs_;
};

}  // namespace platform::ui
