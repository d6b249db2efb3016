/*
 * Compiles a date pattern once into a list of fields, each a run of one pattern letter or a
 * stretch of literal text, then walks that list to parse or format. Parsing moves a single
 * position through the text and gives an invalid date at the first mismatch or if text is left
 * over. Results are in UTC: parsing applies the offset it read, and formatting converts the date
 * before taking its parts.
 */
#include "platform/mapping/DatePattern.h"

namespace platform::mapping {

namespace {

// Other letters count as literals even without quotes, so a bare T stands for itself.
bool isFieldLetter(QChar letter) { return QStringLiteral("yMdHmsSZX").contains(letter); }

// Reads exactly `count` ASCII digits at `position`, moving past them.
bool readDigits(const QString& text, qsizetype& position, int count, int& value) {
  // Checking the length up front keeps the indexing in range. The position moves on success alone.
  if (position + count > text.size()) return false;
  value = 0;
  for (int index = 0; index < count; ++index) {
    const QChar digit = text[position + index];
    if (digit < u'0' || digit > u'9') return false;
    value = value * 10 + (digit.unicode() - u'0');
  }
  position += count;
  return true;
}

// "Z", or a sign, two digits of hours and two of minutes with an optional colon.
bool readOffset(const QString& text, qsizetype& position, int& seconds) {
  if (position < text.size() && text[position] == u'Z') {
    ++position;
    seconds = 0;
    return true;
  }
  if (position >= text.size() || (text[position] != u'+' && text[position] != u'-')) return false;
  const int sign = text[position++] == u'-' ? -1 : 1;
  int hours = 0;
  int minutes = 0;
  if (!readDigits(text, position, 2, hours)) return false;
  if (position < text.size() && text[position] == u':') ++position;
  if (!readDigits(text, position, 2, minutes) || hours > 23 || minutes > 59) return false;
  // "-05:30" gives -(18000 + 1800) = -19800 seconds.
  seconds = sign * (hours * 3600 + minutes * 60);
  return true;
}

// The width is a minimum; longer numbers are not cut.
QString padded(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

}  // namespace

DatePattern::DatePattern(const QString& pattern) : pattern_(pattern) {
  for (qsizetype index = 0; index < pattern.size(); ++index) {
    const QChar character = pattern[index];
    if (character == u'\'') {
      // The answer is the last character consumed, because the loop's own increment steps past it.
      index = readQuoted(pattern, index);
    } else if (isFieldLetter(character)) {
      int width = 1;
      while (index + 1 < pattern.size() && pattern[index + 1] == character) ++width, ++index;
      // The run's length is kept as the width: "yyyy" becomes one field of width 4.
      fields_.push_back({character, width, {}});
    } else {
      addLiteral(character);
    }
  }
}

// A doubled quote is one quote, inside quoted text or out; otherwise quoted text
// runs to the next lone quote. Answers the index of the text's last character.
qsizetype DatePattern::readQuoted(const QString& pattern, qsizetype open) {
  const auto quoteAt = [&](qsizetype index) { return index < pattern.size() && pattern[index] == u'\''; };
  if (quoteAt(open + 1)) {
    addLiteral(u'\'');
    return open + 1;
  }
  // The quoted text 'o''clock' yields o'clock.
  qsizetype index = open + 1;
  for (; index < pattern.size(); ++index) {
    if (!quoteAt(index)) {
      addLiteral(pattern[index]);
    } else if (quoteAt(index + 1)) {
      addLiteral(u'\'');
      ++index;
    } else {
      break;
    }
  }
  // With no closing quote this equals the pattern's size, which also ends the constructor's loop.
  return index;
}

void DatePattern::addLiteral(QChar character) {
  // A null letter marks a literal field. Neighbouring literal characters, quoted or not, join into
  // one field, so parse compares them in one go.
  if (fields_.empty() || !fields_.back().letter.isNull()) fields_.push_back({QChar(), 0, {}});
  fields_.back().literal.append(character);
}

QDateTime DatePattern::parse(const QString& text) const {
  // Parts the pattern does not mention keep these values, so a time-only pattern yields a moment
  // on 1 January 1970.
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0, offset = 0;
  qsizetype position = 0;
  for (const Field& field : fields_) {
    bool read = true;
    switch (field.letter.unicode()) {
      case 0:
        // Near the end of the text mid returns a shorter string, which fails the comparison.
        read = text.mid(position, field.literal.size()) == field.literal;
        position += field.literal.size();
        break;
      case 'y':
        // Two-digit years fall in 2000 to 2099, so "24" is 2024; other widths read four digits.
        read = readDigits(text, position, field.width == 2 ? 2 : 4, year);
        if (field.width == 2) year += 2000;
        break;
      case 'M':
        read = readDigits(text, position, 2, month);
        break;
      case 'd':
        read = readDigits(text, position, 2, day);
        break;
      case 'H':
        read = readDigits(text, position, 2, hour);
        break;
      case 'm':
        read = readDigits(text, position, 2, minute);
        break;
      case 's':
        read = readDigits(text, position, 2, second);
        break;
      case 'S': {
        int fraction = 0;
        read = readDigits(text, position, field.width, fraction);
        // Scales the digits to milliseconds: "5" becomes 500, while "123456" is cut to 123.
        for (int digits = field.width; digits < 3; ++digits) fraction *= 10;
        for (int digits = field.width; digits > 3; --digits) fraction /= 10;
        millisecond = fraction;
        break;
      }
      default:
        // Both Z and X come here and accept the same offset forms.
        read = readOffset(text, position, offset);
        break;
    }
    if (!read) return {};
  }
  const QDate date(year, month, day);
  const QTime time(hour, minute, second, millisecond);
  // The calendar check happens here, so 30 February or hour 24 is refused although its digits were
  // readable.
  if (position != text.size() || !date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
}

QString DatePattern::format(const QDateTime& date) const {
  if (!date.isValid()) return {};
  const QDateTime utc = date.toUTC();
  QString text;
  for (const Field& field : fields_) {
    switch (field.letter.unicode()) {
      case 0:
        text += field.literal;
        break;
      case 'y':
        text += field.width == 2 ? padded(utc.date().year() % 100, 2) : padded(utc.date().year(), 4);
        break;
      case 'M':
        text += padded(utc.date().month(), 2);
        break;
      case 'd':
        text += padded(utc.date().day(), 2);
        break;
      case 'H':
        text += padded(utc.time().hour(), 2);
        break;
      case 'm':
        text += padded(utc.time().minute(), 2);
        break;
      case 's':
        text += padded(utc.time().second(), 2);
        break;
      case 'S':
        // Pads to three digits, then cuts or extends: 7 ms gives "00" at width 2 and "00700" at
        // width 5.
        text += padded(utc.time().msec(), 3).left(field.width).leftJustified(field.width, u'0');
        break;
      case 'X':
        text += u'Z';
        break;
      default:
        // The date is already in UTC, so the offset is a constant; readOffset accepts both this
        // form and the plain Z.
        text += QStringLiteral("+0000");
        break;
    }
  }
  return text;
}

}  // namespace platform::mapping
