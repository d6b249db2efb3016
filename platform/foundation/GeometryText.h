#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace platform::foundation {

// The text forms in which geometry is persisted: a point "{x, y}", a size
// "{w, h}" and a rectangle "{{x, y}, {w, h}}", with numbers in their shortest
// exact form. Parsing takes the numbers in order and is none when their count is
// wrong or one is not a number.
namespace GeometryText {
QString fromPoint(QPointF point);
QString fromSize(QSizeF size);
QString fromRect(const QRectF& rect);
std::optional<QPointF> toPoint(const QString& text);
std::optional<QSizeF> toSize(const QString& text);
std::optional<QRectF> toRect(const QString& text);
}  // namespace GeometryText

}  // namespace platform::foundation