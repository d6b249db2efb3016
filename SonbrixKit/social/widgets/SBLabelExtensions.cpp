/*
 * Hit-tests the first word by adding up character widths until the tap or a space is reached;
 * widths 7.8 and 6.2 reach 7, then 13.
 */
#include "SonbrixKit/social/widgets/SBLabelExtensions.h"

#include <QFontMetricsF>

#include <cmath>

bool sb_didSelectFirstWord(const platform::ui::Label& label, const QPointF& location) {
  const QFontMetricsF metrics(label.font().qfont());
  double reach = 0;
  for (const QChar character : label.text()) {
    if (character == QLatin1Char(' ')) return false;
    reach += std::trunc(metrics.horizontalAdvance(character));
    if (location.x() <= reach) return true;
  }
  return false;
}
