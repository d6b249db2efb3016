#pragma once

#include <QColor>

namespace platform::image {

// A colour as the platform keeps it: red, green, blue and alpha as doubles,
// nominally 0 to 1. A QColor holds 16 bits per component, too coarse for values
// that must survive being written with six decimals and read again, so colours
// that are persisted or compared exactly travel as this type and become a
// QColor only to be drawn. A default-made colour is invalid.
class Color {
 public:
  Color() = default;
  Color(double red, double green, double blue, double alpha);
  // The QColor's components in RGB; invalid for an invalid QColor.
  Color(const QColor& color);  // NOLINT(google-explicit-constructor): every QColor is a colour

  bool isValid() const { return valid_; }
  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  double alpha() const { return alpha_; }

  QColor toQColor() const;

  bool operator==(const Color& other) const = default;

 private:
  double red_ = 0;
  double green_ = 0;
  double blue_ = 0;
  double alpha_ = 0;
  bool valid_ = false;
};

}  // namespace platform::image
