/*
 * Converts between QColor and the colour kept in doubles, carrying invalidity across in both
 * directions.
 */
#include "platform/image/Color.h"

namespace platform::image {

Color::Color(double red, double green, double blue, double alpha)
    : red_(red), green_(green), blue_(blue), alpha_(alpha), valid_(true) {}

Color::Color(const QColor& color) {
  // Returning here leaves the member defaults, so valid_ stays false.
  if (!color.isValid()) return;
  float red = 0, green = 0, blue = 0, alpha = 0;
  color.toRgb().getRgbF(&red, &green, &blue, &alpha);
  *this = Color(red, green, blue, alpha);
}

QColor Color::toQColor() const {
  if (!valid_) return {};
  return QColor::fromRgbF(float(red_), float(green_), float(blue_), float(alpha_));
}

}  // namespace platform::image
