/*
 * Turns the gap between two moments into a count and a unit, and these into a short or a spoken
 * text. Both texts start from ageBetween, which chooses between clock and calendar units, and then
 * look up the unit in one table. The gap has no sign, so a date ahead of now reads like one
 * equally far behind it.
 */
#include "SonbrixKit/social/widgets/SBRelativeTime.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The values index unitTexts, so both must keep the same order and length.
enum class Unit { Second, Minute, Hour, Day, Week, Month, Year };

struct Age {
  qint64 count;
  Unit unit;
};

Age clockAge(qint64 seconds) {
  if (seconds >= 3600) return {seconds / 3600, Unit::Hour};
  if (seconds >= 60) return {seconds / 60, Unit::Minute};
  return {seconds, Unit::Second};
}

Age calendarAge(const QDate& first, const QDate& last) {
  int months = (last.year() - first.year()) * 12 + last.month() - first.month();
  // The month difference ignores the day, so an unfinished month is taken off: January 20 to March
  // 10 gives 2, but January 20 plus 2 months lies past March 10, which leaves 1.
  if (first.addMonths(months) > last) --months;
  if (months >= 12) return {months / 12, Unit::Year};
  if (months >= 1) return {months, Unit::Month};
  const qint64 days = first.daysTo(last);
  if (days >= 7) return {days / 7, Unit::Week};
  return {days, Unit::Day};
}

Age ageBetween(const QDateTime& date, const QDateTime& now) {
  const qint64 seconds = std::abs(date.secsTo(now));
  if (seconds < 24 * 3600) return clockAge(seconds);
  // From here on only the dates count, not the times of day: Monday 23:00 to Wednesday 01:00 is 26
  // hours, yet 2 days.
  return calendarAge(std::min(date, now).date(), std::max(date, now).date());
}

struct UnitTexts {
  char letter;
  const char* single;
  const char* plural;
};

constexpr std::array<UnitTexts, 7> unitTexts = {{
    {'s', "Just now", "%d seconds ago"},
    {'m', "A minute ago", "%d minutes ago"},
    {'h', "An hour ago", "%d hours ago"},
    {'d', "Yesterday", "%d days ago"},
    {'w', "Last week", "%d weeks ago"},
    {'M', "Last month", "%d months ago"},
    {'y', "Last year", "%d years ago"},
}};

const UnitTexts& textsOf(Unit unit) { return unitTexts[size_t(unit)]; }

}  // namespace

namespace SBRelativeTime {

QString shortText(const QDateTime& date, const QDateTime& now) {
  const Age age = ageBetween(date, now);
  return QString::number(age.count) + QChar::fromLatin1(textsOf(age.unit).letter);
}

QString longText(const QDateTime& date, const QDateTime& now) {
  const Age age = ageBetween(date, now);
  const UnitTexts& texts = textsOf(age.unit);
  if (age.count <= 1) return SBCoreKitConstants::localizedString(QString::fromLatin1(texts.single));
  // The text is looked up with "%d" still in it, as that is its key; the number goes into the
  // translation afterwards.
  return SBCoreKitConstants::localizedString(QString::fromLatin1(texts.plural))
      .replace(QStringLiteral("%d"), QString::number(age.count));
}

}  // namespace SBRelativeTime
