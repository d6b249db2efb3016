#include "SonbrixKit/social/widgets/SBRelativeTime.h"

#include <gtest/gtest.h>

namespace {

struct AgeCase {
  QDateTime date;
  QString shortText;
  QString longText;
};

const QDateTime now(QDate(2026, 12, 15), QTime(12, 0, 0));

TEST(SBRelativeTimeTest, AgesReadInTheirLargestWholeUnit) {
  const std::vector<AgeCase> cases = {
      {now, "0s", "Just now"},
      {now.addSecs(-1), "1s", "Just now"},
      {now.addSecs(-12), "12s", "12 seconds ago"},
      {now.addSecs(-60), "1m", "A minute ago"},
      {now.addSecs(-59 * 60), "59m", "59 minutes ago"},
      {now.addSecs(-3600), "1h", "An hour ago"},
      {now.addSecs(-23 * 3600), "23h", "23 hours ago"},
      {now.addDays(-1), "1d", "Yesterday"},
      {now.addDays(-6), "6d", "6 days ago"},
      {now.addDays(-13), "1w", "Last week"},
      {now.addDays(-27), "3w", "3 weeks ago"},
      {now.addDays(-45), "1M", "Last month"},
      {now.addMonths(-11), "11M", "11 months ago"},
      {now.addMonths(-13), "1y", "Last year"},
      {now.addYears(-3), "3y", "3 years ago"},
      // A date ahead of now (a clock set wrong) reads as far off as the same past date.
      {now.addSecs(90), "1m", "A minute ago"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SBRelativeTime::shortText(c.date, now), c.shortText) << c.shortText.toStdString();
    EXPECT_EQ(SBRelativeTime::longText(c.date, now), c.longText) << c.shortText.toStdString();
  }
}

TEST(SBRelativeTimeTest, CalendarUnitsCountWholeMonthsBetweenTheDays) {
  // From the 31st, one month later is only reached on the last day of the next month.
  const QDateTime end(QDate(2026, 3, 30), QTime(9, 0));
  EXPECT_EQ(SBRelativeTime::shortText(QDateTime(QDate(2026, 1, 31), QTime(9, 0)), end), "1M");
  EXPECT_EQ(SBRelativeTime::shortText(QDateTime(QDate(2026, 3, 1), QTime(9, 0)), end), "4w");
}

}  // namespace
