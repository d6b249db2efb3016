#include "platform/ui/views/AttributedString.h"

#include "platform/ui/views/TextLayout.h"

namespace platform::ui {

AttributedString::AttributedString(const QString& text, const Font& font, const QColor& color) {
  append(text, font, color);
}

void AttributedString::append(const QString& text, const Font& font, const QColor& color) {
  if (!text.isEmpty()) runs_.push_back({text, font, color});
}

void AttributedString::append(const AttributedString& other) {
  runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
}

QString AttributedString::string() const {
  QString text;
  for (const Run& run : runs_) text += run.text;
  return text;
}

QRectF AttributedString::boundingRect(const QSizeF& size) const {
  TextLayout layout(*this, {});
  const QSizeF used = layout.layout(size.width(), 0);
  return {0, 0, used.width(), qMin(used.height(), size.height())};
}

}  // namespace platform::ui
