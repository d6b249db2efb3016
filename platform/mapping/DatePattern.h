#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace platform::mapping {

// Reads and writes dates by a fixed numeric pattern in the Unicode date-pattern
// letters that service APIs document: yyyy (or yy), MM, dd, HH, mm, ss, SSS
// (fraction of the second), Z (offset "+hhmm", also "Z" or "+hh:mm" when reading),
// and 'quoted' literal text; other characters stand for themselves. Numbers are
// ASCII digits whatever the locale, as in the POSIX locale the patterns are used
// with. Dates are written in UTC.
class DatePattern {
 public:
  explicit DatePattern(const QString& pattern);

  // An invalid QDateTime when `text` does not follow the pattern in full.
  QDateTime parse(const QString& text) const;
  QString format(const QDateTime& date) const;

  const QString& pattern() const { return pattern_; }

 private:
  struct Field {
    QChar letter;  // null for literal text
    int width;
    QString literal;
  };

  qsizetype readQuoted(const QString& pattern, qsizetype open);
  void addLiteral(QChar character);

  QString pattern_;
  std::vector<Field> fields_;
};

}  // namespace platform::mapping
