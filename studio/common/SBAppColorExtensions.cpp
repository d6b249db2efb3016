/*
 * Supplies the app's fixed colours and pickable palettes, and converts colours to and from text
 * and between RGB and HSV. One table of named colours feeds the background list, the text list and
 * the list of text colour names, so their order depends on it. The text form is
 * red:green:blue:alpha, with levels from 0 to 255 and alpha from 0 to 1; what sbStringFromColor
 * writes, sbColorFromString can read.
 */
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/Logging.h"

#include "platform/foundation/Localization.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

using platform::image::Color;

namespace {

constexpr int maxLevel = 255;

// Levels run from 0 to 255 but alpha is already a fraction: 53 becomes about 0.208, while an alpha
// of 1 stays 1.
QColor levels(int red, int green, int blue, double alpha = 1.0) {
  return QColor::fromRgbF(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

struct NamedColor {
  const char* name;
  int red, green, blue;
};

// Row order matters, since it sets the positions in the lists built below. The first row lands at
// index 2 of the background colours and at index 3 of the text colours and their names.
const NamedColor namedColors[] = {
    {"Blue 1", 45, 50, 141},    {"Blue 2", 68, 121, 189},    {"Blue 3", 168, 197, 231},   {"Red 1", 238, 44, 55},
    {"Red 2", 240, 77, 96},     {"Red 3", 245, 142, 161},    {"Yellow 1", 218, 171, 41},  {"Yellow 2", 254, 206, 8},
    {"Yellow 3", 251, 224, 81}, {"Orange 1", 242, 97, 34},   {"Orange 2", 246, 127, 69},  {"Orange 3", 248, 157, 112},
    {"Purple 1", 119, 93, 166}, {"Purple 2", 146, 122, 184}, {"Purple 3", 174, 150, 200}, {"Green 1", 7, 116, 85},
    {"Green 2", 85, 165, 70},   {"Green 3", 162, 209, 131},  {"Brown 1", 121, 76, 43},    {"Brown 2", 143, 90, 40},
    {"Brown 3", 189, 148, 92},  {"Pink 1", 218, 48, 147},    {"Pink 2", 228, 114, 174},   {"Pink 3", 232, 151, 192},
    {"Gray 1", 93, 103, 113},   {"Gray 2", 125, 136, 142},   {"Gray 3", 162, 170, 173},
};

QList<QColor> withNamedColors(QList<QColor> colors) {
  for (const auto& named : namedColors) colors.append(levels(named.red, named.green, named.blue));
  return colors;
}

// Reads a number the lenient way: leading white space and a sign are allowed, reading
// stops at the first character that does not fit, and no number at all reads as 0. A
// number too large for its type reads as the largest value, so range checks reject it.
template <typename Number>
Number lenientNumber(const QString& field) {
  const QByteArray bytes = field.toLatin1();
  const char* begin = bytes.constData();
  const char* end = begin + bytes.size();
  while (begin != end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  // std::from_chars accepts a minus sign but no plus sign, so a plus is skipped by hand.
  if (begin != end && *begin == '+') ++begin;
  Number value{};
  // For an int, "12abc" gives 12 and "abc" gives 0.
  const auto [next, error] = std::from_chars(begin, end, value);
  if (error == std::errc::result_out_of_range) return std::numeric_limits<Number>::max();
  return error == std::errc() ? value : Number{};
}

}  // namespace

QColor sbAppMainBackgroundColor() { return levels(53, 53, 53); }
QColor sbAppDarkControlBackgroundColor() { return levels(35, 35, 35); }
QColor sbAppControlBackgroundColor() { return levels(73, 73, 73); }
QColor sbAppLightTextColor() { return levels(255, 255, 255); }
QColor sbAppMediumTextColor() { return levels(123, 123, 123); }
QColor sbAppDarkTextColor() { return levels(50, 50, 50); }
QColor sbAppBlueColor() { return levels(61, 152, 212); }
QColor sbAppRedColor() { return levels(237, 28, 52); }
QColor sbAppGreenColor() { return levels(0, 198, 116); }
QColor sbAppControlOutlineColor() { return levels(69, 70, 71); }
QColor sbAppOrangeColor() { return levels(255, 95, 0); }
QColor sbMusicDarkBackgroundColor() { return levels(22, 22, 22); }
QColor sbMusicGreyColor() { return levels(38, 38, 38); }
QColor sbMusicBlueColor() { return levels(70, 168, 197); }
QColor sbMusicTextColor() { return levels(255, 255, 255); }
QColor sbMusicRedColor() { return levels(237, 28, 52); }

// Built once, on first use. Transparent white comes last here, whereas the text colours start with
// their transparent entry.
const QList<QColor>& sbAppBackgroundColorsArray() {
  static const QList<QColor> colors = [] {
    QList<QColor> list = withNamedColors({levels(255, 255, 255), levels(0, 0, 0)});
    list.append(levels(255, 255, 255, 0));
    return list;
  }();
  return colors;
}

const QList<QColor>& sbAppTextColorsArray() {
  static const QList<QColor> colors = withNamedColors({levels(0, 0, 0, 0), levels(255, 255, 255), levels(0, 0, 0)});
  return colors;
}

// Runs parallel to sbAppTextColorsArray: the same index gives a colour and its name, so the three
// leading entries must match there too. Names are localised on first use and then kept for the
// rest of the run.
const QStringList& sbAppTextNameColorsArray() {
  static const QStringList names = [] {
    QStringList list;
    for (const char* name : {"Clear", "White", "Black"})
      list.append(platform::foundation::Localization::localizedString(name));
    for (const auto& named : namedColors) list.append(platform::foundation::Localization::localizedString(named.name));
    return list;
  }();
  return names;
}

Color sbColorFromString(const QString& text) {
  const Color white(1, 1, 1, 1);
  const QStringList fields = text.split(QLatin1Char(':'));
  // Fields after the fourth are ignored; with fewer than four the result is white.
  if (fields.size() < 4) return white;
  const int red = lenientNumber<int>(fields[0]);
  const int green = lenientNumber<int>(fields[1]);
  const int blue = lenientNumber<int>(fields[2]);
  const float alpha = lenientNumber<float>(fields[3]);
  // The alpha test is written as a negation so that a NaN, which compares false with everything,
  // is rejected too.
  if (red > maxLevel || green > maxLevel || blue > maxLevel || !(alpha <= 1.0f)) {
    qCWarning(lcColor) << "Incorrect color string passed";
    return white;
  }
  // A negative component reads as 0: a stored near-black colour must stay near black.
  auto level = [](int component) { return std::max(component, 0) * (1.0 / maxLevel); };
  // For example, "255:0:-3:0.5" gives red 1, green 0, blue 0 and alpha 0.5.
  return Color(level(red), level(green), level(blue), std::max(double(alpha), 0.0));
}

QString sbStringFromColor(const Color& color) {
  // An invalid colour becomes a null string, which sbColorFromString would read back as white.
  if (!color.isValid()) return {};
  // Rounds to the nearest level, because a level divided by 255 and multiplied back can fall just
  // short of the whole number and truncation would lose one.
  auto level = [](double component) { return int(std::lround(component * maxLevel)); };
  return QString::asprintf("%d:%d:%d:%f", level(color.red()), level(color.green()), level(color.blue()), color.alpha());
}

bool sbAppIsEqualToColorAccurate(const Color& color, const Color& other) {
  if (color.isValid() != other.isValid()) return false;
  const double first[] = {color.red(), color.green(), color.blue(), color.alpha()};
  const double second[] = {other.red(), other.green(), other.blue(), other.alpha()};
  for (int i = 0; i < 4; ++i) {
    // Components are compared in whole millionths, which hides tiny floating-point differences:
    // 0.5 equals 0.5000001 but not 0.500002.
    if (std::llround(first[i] * 1e6) != std::llround(second[i] * 1e6)) return false;
  }
  return true;
}

// Takes hue in degrees and saturation and value as fractions, and gives fractions. Hue 210,
// saturation 0.5 and value 0.8 fall in sector 3 with f 0.5, so p is 0.4 and q is 0.6, giving red
// 0.4, green 0.6 and blue 0.8.
void HSVToRGB(double hue, double saturation, double value, double& red, double& green, double& blue) {
  if (saturation == 0 && hue == 0) {
    red = green = blue = value;
    return;
  }
  // 360 degrees is the same hue as 0, but would otherwise land in sector 6 and be refused.
  if (hue == 360) hue = 0;
  const double h = hue * (1.0 / 60);
  const double sector = std::floor(h);
  // A hue outside the circle leaves the three outputs as they were, so callers should give them a
  // starting value.
  if (sector < 0 || sector > 5) return;
  const double f = h - sector;
  const double p = value - saturation * value;
  const double q = value - (f * saturation) * value;
  const double t = value * (1 - saturation * (1 - f));
  switch (static_cast<int>(sector)) {
    case 0:
      red = value, green = t, blue = p;
      break;
    case 1:
      red = q, green = value, blue = p;
      break;
    case 2:
      red = p, green = value, blue = t;
      break;
    case 3:
      red = p, green = q, blue = value;
      break;
    case 4:
      red = t, green = p, blue = value;
      break;
    default:
      red = value, green = p, blue = q;
      break;
  }
}

// Takes levels from 0 to 255 but gives saturation and value as fractions and hue in degrees.
// Levels 102, 153 and 204 give value 0.8, delta 0.4, saturation 0.5 and hue -30 + 240 = 210.
void RGBToHSV(int red, int green, int blue, double& hue, double& saturation, double& value) {
  const double max = std::max({red, green, blue});
  const double min = std::min({red, green, blue});
  value = max * (1.0 / 255);
  const double delta = value - min / 255;
  // Black has value 0, so the division is skipped and saturation is 0.
  saturation = value == 0 ? 0 : delta / value;
  // A grey has no hue and its delta is 0; leaving here avoids dividing by it below.
  if (saturation == 0) {
    hue = 0;
    return;
  }
  // Joins the 60 degrees of a sector with the scaling by 255, since the channel differences below
  // are in levels while delta is a fraction.
  const double k = 60.0 / 255;
  if (max == red) {
    hue = (green - blue) * k / delta;
  } else if (max == green) {
    hue = (blue - red) * k / delta + 120;
  } else {
    hue = (red - green) * k / delta + 240;
  }
  // Only the red case can go negative: levels 255, 0 and 51 give -12, which becomes 348.
  if (hue < 0) hue += 360;
}
