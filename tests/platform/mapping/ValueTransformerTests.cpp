/*
 * Checks value transformers and date patterns away from any record map. One table covers reading
 * JSON into property values, a second covers writing them back, and a last test covers date
 * patterns with quoted text and short fields. read() bundles a value with its error code, so that
 * a row can state both; a failed read has an invalid QVariant and a code other than 0.
 */
#include "platform/mapping/DatePattern.h"
#include "platform/mapping/MappingError.h"
#include "platform/mapping/ValueTransformer.h"

#include <QJsonValue>
#include <QUrl>

#include <gtest/gtest.h>

using platform::foundation::Error;
using platform::mapping::DatePattern;
using platform::mapping::MappingErrorCode;
using platform::mapping::ValueTransformer;

namespace {

// Three digits of milliseconds, then a zone written as +0000; reading also takes an offset such as
// +0130 or the letter Z.
const DatePattern serviceDates(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSZ"));

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

// Reads `json`; answers the value, or the error code when it did not fit.
struct Reading {
  QVariant value;
  int errorCode = 0;
};
Reading read(const ValueTransformer& transformer, const QJsonValue& json) {
  Error error;
  // Braced initialisers are evaluated from left to right, so fromJson has filled error before
  // error.code is read. The arguments of an ordinary function call have no such fixed order.
  Reading reading{transformer.fromJson(json, &error), error.code};
  // An empty domain stands for no error; otherwise the code has a meaning only within the mapping
  // domain.
  if (!error.domain.isEmpty()) {
    EXPECT_EQ(error.domain, platform::mapping::mappingErrorDomain);
  }
  return reading;
}

// Frame shapes by name, as a service names them; an unnamed shape reads as 0 and writes as square.
const ValueTransformer aspect = ValueTransformer::valueMap({{"1:1", 1}, {"16:9", 7}}, 0, QStringLiteral("1:1"));

constexpr int wrongType = static_cast<int>(MappingErrorCode::WrongType);
constexpr int invalidValue = static_cast<int>(MappingErrorCode::InvalidValue);

}  // namespace

TEST(ValueTransformers, ReadJsonIntoPropertyValues) {
  struct Case {
    const char* name;
    ValueTransformer transformer;
    QJsonValue json;
    QVariant expected;
    int errorCode;
  };
  // Times are compared in UTC: 05:06:07 at +0130 is 03:36:07. Failed rows expect {}, an invalid
  // QVariant, beside their code. An unknown name is no error, so 5:1 gives 0 with code 0, whereas
  // a number is a wrong type even when it is a mapped value such as 7.
  const Case cases[] = {
      {"url", ValueTransformer::url(), QStringLiteral("https://example.test/p/1?x=%20"),
       QUrl(QStringLiteral("https://example.test/p/1?x=%20")), 0},
      {"url from a number", ValueTransformer::url(), 12, {}, wrongType},
      {"url that does not parse", ValueTransformer::url(), QStringLiteral("http://[::1"), {}, invalidValue},
      {"boolean", ValueTransformer::boolean(), true, true, 0},
      {"boolean from 0", ValueTransformer::boolean(), 0, false, 0},
      {"boolean from 1", ValueTransformer::boolean(), 1, true, 0},
      {"boolean from text", ValueTransformer::boolean(), QStringLiteral("true"), {}, wrongType},
      {"date", ValueTransformer::date(serviceDates), QStringLiteral("2016-03-04T05:06:07.089+0000"),
       utc(2016, 3, 4, 5, 6, 7, 89), 0},
      {"date with an offset", ValueTransformer::date(serviceDates), QStringLiteral("2016-03-04T05:06:07.000+0130"),
       utc(2016, 3, 4, 3, 36, 7), 0},
      {"date with Z", ValueTransformer::date(serviceDates), QStringLiteral("2016-03-04T05:06:07.000Z"),
       utc(2016, 3, 4, 5, 6, 7), 0},
      {"date of a thirteenth month",
       ValueTransformer::date(serviceDates),
       QStringLiteral("2016-13-04T05:06:07.000+0000"),
       {},
       invalidValue},
      {"date with text after it",
       ValueTransformer::date(serviceDates),
       QStringLiteral("2016-03-04T05:06:07.000+0000 "),
       {},
       invalidValue},
      {"date without its time", ValueTransformer::date(serviceDates), QStringLiteral("2016-03-04"), {}, invalidValue},
      {"date from a number", ValueTransformer::date(serviceDates), 1457067967, {}, wrongType},
      {"day", ValueTransformer::date(DatePattern(QStringLiteral("yyyy-MM-dd"))), QStringLiteral("1990-05-17"),
       utc(1990, 5, 17), 0},
      {"named value", aspect, QStringLiteral("16:9"), QVariant::fromValue<qint64>(7), 0},
      {"unnamed value", aspect, QStringLiteral("5:1"), QVariant::fromValue<qint64>(0), 0},
      {"value map from a number", aspect, 7, {}, wrongType},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure, as the whole table shares the checks below.
    SCOPED_TRACE(c.name);
    const Reading reading = read(c.transformer, c.json);
    EXPECT_EQ(reading.errorCode, c.errorCode);
    EXPECT_EQ(reading.value, c.expected);
  }
}

TEST(ValueTransformers, WritePropertyValuesBackToJson) {
  struct Case {
    const char* name;
    ValueTransformer transformer;
    QVariant value;
    QJsonValue expected;
  };
  // A date is moved to UTC before writing: 05:06:07.089 at one hour ahead becomes 04:06:07.089. An
  // empty URL and a missing date write JSON null, but the value map has a fallback, so no value
  // and the unmapped 0 both write 1:1.
  const Case cases[] = {
      {"url", ValueTransformer::url(), QUrl(QStringLiteral("https://example.test/a b")),
       QStringLiteral("https://example.test/a%20b")},
      {"empty url", ValueTransformer::url(), QUrl(), QJsonValue()},
      {"boolean", ValueTransformer::boolean(), false, false},
      {"date in UTC", ValueTransformer::date(serviceDates),
       QDateTime(QDate(2016, 3, 4), QTime(5, 6, 7, 89), Qt::OffsetFromUTC, 3600),
       QStringLiteral("2016-03-04T04:06:07.089+0000")},
      {"no date", ValueTransformer::date(serviceDates), QVariant(), QJsonValue()},
      {"named value", aspect, QVariant::fromValue<qint64>(7), QStringLiteral("16:9")},
      {"unnamed value", aspect, QVariant::fromValue<qint64>(0), QStringLiteral("1:1")},
      {"no value", aspect, QVariant(), QStringLiteral("1:1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.transformer.toJson(c.value), c.expected);
  }
}

TEST(DatePatterns, QuotedLettersAndShortFieldsReadAndWriteAlike) {
  // Inside quotes a doubled apostrophe is one literal apostrophe, so the pattern matches o'clock.
  // SS holds hundredths: 45 reads as 450 ms and is written as 45 again. The two-digit year 24
  // reads as 2024.
  const DatePattern pattern(QStringLiteral("'at' HH:mm 'o''clock' yy/MM/dd SS"));
  const QDateTime date = pattern.parse(QStringLiteral("at 09:30 o'clock 24/02/29 45"));
  EXPECT_EQ(date, utc(2024, 2, 29, 9, 30, 0, 450));
  EXPECT_EQ(pattern.format(date), QStringLiteral("at 09:30 o'clock 24/02/29 45"));
  EXPECT_FALSE(pattern.parse(QStringLiteral("at 09:30 o'clock 23/02/29 45")).isValid());  // no 29 February
}
