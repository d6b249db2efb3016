/*
 * Turns times and ranges into nested variant maps and back. A range is written as two time maps,
 * and reading it goes through `timeFromVariant` for each half, so the checks on a time live in one
 * place.
 */
#include "platform/media/MediaTimeCoding.h"

#include <QVariantMap>

namespace platform::media {

namespace {

const QString valueKey = QStringLiteral("value");
const QString timescaleKey = QStringLiteral("timescale");
const QString startKey = QStringLiteral("start");
const QString durationKey = QStringLiteral("duration");

}  // namespace

QVariantMap dictionaryFromTime(const MediaTime& time) {
  // The explicit qint64 fixes the stored type whatever int64_t is on the platform. An invalid time
  // is written with timescale 0, which reads back as none.
  return {{valueKey, QVariant::fromValue<qint64>(time.value())}, {timescaleKey, time.timescale()}};
}

QVariantMap dictionaryFromTimeRange(const MediaTimeRange& range) {
  return {{startKey, dictionaryFromTime(range.start)}, {durationKey, dictionaryFromTime(range.duration)}};
}

std::optional<MediaTime> timeFromVariant(const QVariant& value) {
  const QVariantMap dictionary = value.toMap();
  bool valueRead = false, timescaleRead = false;
  // A variant that is no map becomes an empty one, and a missing key fails its conversion, so
  // these two flags cover absent input as well.
  const qint64 count = dictionary.value(valueKey).toLongLong(&valueRead);
  const int timescale = dictionary.value(timescaleKey).toInt(&timescaleRead);
  if (!valueRead || !timescaleRead || timescale <= 0) return std::nullopt;
  return MediaTime(count, timescale);
}

std::optional<MediaTimeRange> timeRangeFromVariant(const QVariant& value) {
  const QVariantMap dictionary = value.toMap();
  const auto start = timeFromVariant(dictionary.value(startKey));
  const auto duration = timeFromVariant(dictionary.value(durationKey));
  if (!start || !duration) return std::nullopt;
  return MediaTimeRange{*start, *duration};
}

}  // namespace platform::media
