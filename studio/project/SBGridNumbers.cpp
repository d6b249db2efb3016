/*
 * Reads a number from the start of a text by regular expression and ignores what follows it, so
 * "12.5px" gives 12 or 12.5.
 */
#include "studio/project/SBGridNumbers.h"

#include <QRegularExpression>

namespace SBGridNumbers {

namespace {
QString leadingMatch(const QString& text, const QRegularExpression& pattern) { return pattern.match(text).captured(1); }
}  // namespace

long integerValue(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?\\d+)"));
  return leadingMatch(text, pattern).toLong();
}

double floatValue(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
  // Narrowing to float drops the extra digits: "0.1" returns about 0.1000000015.
  return static_cast<float>(leadingMatch(text, pattern).toDouble());
}

}  // namespace SBGridNumbers
