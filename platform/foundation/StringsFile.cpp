/*
 * Reads localised text entries in one pass from left to right: quoted texts gather in a list, and
 * a semicolon turns the list into an entry or drops it.
 */
#include "platform/foundation/StringsFile.h"

#include <QStringList>

namespace platform::foundation::StringsFile {

QHash<QString, QString> parse(const QByteArray& contents) {
  const QString text = QString::fromUtf8(contents);
  QHash<QString, QString> texts;
  QStringList quoted;
  qsizetype i = 0;
  const qsizetype length = text.size();
  while (i < length) {
    const QChar c = text[i];
    if (c == QLatin1Char('/') && i + 1 < length && text[i + 1] == QLatin1Char('*')) {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
      // A comment left open swallows the rest of the text.
      i = end < 0 ? length : end + 2;
    } else if (c == QLatin1Char('/') && i + 1 < length && text[i + 1] == QLatin1Char('/')) {
      const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
      i = end < 0 ? length : end + 1;
    } else if (c == QLatin1Char('"')) {
      QString value;
      ++i;
      while (i < length && text[i] != QLatin1Char('"')) {
        if (text[i] == QLatin1Char('\\') && i + 1 < length) {
          const QChar escaped = text[++i];
          // Other escaped characters stand for themselves, which covers \" and \\.
          value += escaped == QLatin1Char('n') ? QChar('\n') : escaped == QLatin1Char('t') ? QChar('\t') : escaped;
        } else {
          value += text[i];
        }
        ++i;
      }
      ++i;
      quoted << value;
    } else if (c == QLatin1Char(';')) {
      // Only exactly two texts make an entry, so a lost semicolon costs both neighbours: four
      // texts are dropped. A repeated key keeps its last value.
      if (quoted.size() == 2) texts.insert(quoted[0], quoted[1]);
      quoted.clear();
      ++i;
    } else {
      ++i;
    }
  }
  return texts;
}

}  // namespace platform::foundation::StringsFile
