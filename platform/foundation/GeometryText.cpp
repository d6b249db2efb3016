/*
 * Converts points, sizes and rectangles to brace text and back. Writing nests pair, and reading
 * flattens the text into a list of numbers that must have the expected count.
 */
#include "platform/foundation/GeometryText.h"

#include <QLocale>
#include <QRegularExpression>

#include <vector>

namespace platform::foundation::GeometryText {

namespace {

// The shortest digits that read back as the same double: 0.1 is written as 0.1, with no rounding
// tail.
QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QString pair(double first, double second) {
  return QLatin1Char('{') + number(first) + QStringLiteral(", ") + number(second) + QLatin1Char('}');
}

std::optional<std::vector<double>> numbers(const QString& text, size_t count) {
  // Braces, commas and spaces all just separate, so "{{1, 2}, {3, 4}}" gives 1, 2, 3, 4, and so
  // does "1 2 3 4". Nesting is not checked.
  static const QRegularExpression separators(QStringLiteral("[{},\\s]+"));
  std::vector<double> values;
  for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
    bool ok = false;
    values.push_back(part.toDouble(&ok));
    if (!ok) return std::nullopt;
  }
  // Callers index the result without further checks, relying on this count.
  if (values.size() != count) return std::nullopt;
  return values;
}

}  // namespace

QString fromPoint(QPointF point) { return pair(point.x(), point.y()); }

QString fromSize(QSizeF size) { return pair(size.width(), size.height()); }

QString fromRect(const QRectF& rect) {
  return QLatin1Char('{') + pair(rect.x(), rect.y()) + QStringLiteral(", ") + pair(rect.width(), rect.height()) +
         QLatin1Char('}');
}

std::optional<QPointF> toPoint(const QString& text) {
  const auto n = numbers(text, 2);
  if (!n) return std::nullopt;
  return QPointF((*n)[0], (*n)[1]);
}

std::optional<QSizeF> toSize(const QString& text) {
  const auto n = numbers(text, 2);
  if (!n) return std::nullopt;
  return QSizeF((*n)[0], (*n)[1]);
}

std::optional<QRectF> toRect(const QString& text) {
  const auto n = numbers(text, 4);
  if (!n) return std::nullopt;
  return QRectF((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

}  // namespace platform::foundation::GeometryText
