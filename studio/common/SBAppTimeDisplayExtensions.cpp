/*
 * Turns seconds into clock-like texts and byte counts into sizes with a unit. Each duration
 * function splits its input through partsOf and joins only the parts it shows, so all of them
 * share the same handling of odd input and the same truncation. Nothing is rounded up to the next
 * displayed digit in the durations.
 */
#include "studio/common/SBAppTimeDisplayExtensions.h"

#include <algorithm>
#include <cmath>

namespace {
struct TimeParts {
  quint64 minutes = 0;
  quint64 seconds = 0;
  quint64 hundredths = 0;
};

TimeParts partsOf(double interval) {
  // Infinity reads as zero too. The check has to precede the casts, because converting a negative
  // or non-finite double to an unsigned integer is undefined.
  if (!std::isfinite(interval) || interval < 0) return {};
  TimeParts parts;
  parts.minutes = static_cast<quint64>(interval * (1.0 / 60));
  // For 65.25 the minutes are 1, the rest is 5.25, the seconds are 5 and the hundredths 25.
  const double rest = interval - 60.0 * double(parts.minutes);
  // The multiplication above may round up to a whole minute, leaving a rest slightly below zero;
  // the clamp keeps that out of the unsigned cast.
  parts.seconds = static_cast<quint64>(std::max(rest, 0.0));
  parts.hundredths = static_cast<quint64>(std::max((rest - double(parts.seconds)) * 100, 0.0));
  return parts;
}

QString twoDigits(quint64 value) { return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value); }

QString minutesAndSeconds(const TimeParts& parts) {
  return twoDigits(parts.minutes) + QLatin1Char(':') + twoDigits(parts.seconds);
}
}  // namespace

QString convertTimeInterval(double seconds) { return minutesAndSeconds(partsOf(seconds)); }

QString convertTimeIntervalWithTenths(double seconds) {
  const TimeParts parts = partsOf(seconds);
  // Integer division cuts the second digit off, so 29 hundredths show as 2 tenths.
  return minutesAndSeconds(parts) + QLatin1Char('.') + QString::number(parts.hundredths / 10);
}

QString convertTimeIntervalWithHundreths(double seconds) {
  const TimeParts parts = partsOf(seconds);
  return minutesAndSeconds(parts) + QLatin1Char('.') + twoDigits(parts.hundredths);
}

QString convertTimeIntervalWithSecondHundreths(double seconds) {
  const TimeParts parts = partsOf(seconds);
  return twoDigits(parts.seconds) + QLatin1Char('.') + twoDigits(parts.hundredths) + QLatin1Char('s');
}

QString convertTimeIntervalWithSecondTenths(double seconds) {
  const TimeParts parts = partsOf(seconds);
  return QString::number(parts.seconds) + QLatin1Char('.') + QString::number(parts.hundredths / 10);
}

QString formattedFileSize(quint64 bytes) {
  constexpr quint64 kilo = 1024;
  constexpr quint64 mega = kilo * kilo;
  constexpr quint64 giga = mega * kilo;
  if (bytes == 0) return QStringLiteral("Empty");
  if (bytes < kilo) return QStringLiteral("%1bytes").arg(bytes);
  // The unit is chosen from the exact byte count before rounding, so 1536 gives "1.5KB" and
  // 1048575 gives "1024.0KB".
  if (bytes < mega) return QString::asprintf("%.1fKB", double(bytes) / kilo);
  if (bytes < giga) return QString::asprintf("%.2fMB", double(bytes) / mega);
  return QString::asprintf("%.3fGB", double(bytes) / giga);
}
