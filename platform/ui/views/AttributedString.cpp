#include "platform/ui/views/AttributedString.h"

#include "platform/ui/views/TextLayout.h"

namespace platform::ui {

AttributedString::AttributedString(const QString& text, const Font& font, const QColor& color) {
  append(text, font, color);
}

void AttributedString::append(const QString& text, const Font& font, const QColor& color,
                              std::map<QString, QString> attributes) {
  if (!text.isEmpty()) runs_.push_back({text, font, color, std::move(attributes)});
}

void AttributedString::append(const AttributedString& other) {
  runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
}

QString AttributedString::string() const {
  QString text;
  for (const Run& run : runs_) text += run.text;
  return text;
}

QString AttributedString::attribute(const QString& name, int index) const {
  if (index < 0) return {};
  for (const Run& run : runs_) {
    if (index < run.text.size()) {
      const auto found = run.attributes.find(name);
      return found == run.attributes.end() ? QString() : found->second;
    }
    index -= static_cast<int>(run.text.size());
  }
  return {};
}

QRectF AttributedString::boundingRect(const QSizeF& size) const {
  TextLayout layout(*this, {});
  const QSizeF used = layout.layout(size.width(), 0);
  return {0, 0, used.width(), qMin(used.height(), size.height())};
}

}  // namespace platform::ui
