#include "platform/foundation/Localization.h"

#include "platform/foundation/Bundle.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <mutex>

namespace platform::foundation::Localization {

namespace {
std::mutex mutex;
QStringList overriddenLanguages;
QHash<QString, QHash<QString, QString>> loadedTables;  // strings file path -> texts

QString stringsFolder() { return Bundle::main().resourceRoot() + QStringLiteral("/strings"); }

// Reads the `"key" = "value";` lines of a strings file; comments are skipped.
QHash<QString, QString> parseStrings(const QString& text) {
  QHash<QString, QString> texts;
  QStringList quoted;
  qsizetype i = 0;
  const qsizetype length = text.size();
  while (i < length) {
    const QChar c = text[i];
    if (c == QLatin1Char('/') && i + 1 < length && text[i + 1] == QLatin1Char('*')) {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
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
          value += escaped == QLatin1Char('n') ? QChar('\n') : escaped == QLatin1Char('t') ? QChar('\t') : escaped;
        } else {
          value += text[i];
        }
        ++i;
      }
      ++i;
      quoted << value;
    } else if (c == QLatin1Char(';')) {
      if (quoted.size() == 2) texts.insert(quoted[0], quoted[1]);
      quoted.clear();
      ++i;
    } else {
      ++i;
    }
  }
  return texts;
}

const QHash<QString, QString>& table(const QString& language, const QString& name) {
  const QString path =
      stringsFolder() + QLatin1Char('/') + language + QStringLiteral(".lproj/") + name + QStringLiteral(".strings");
  auto it = loadedTables.find(path);
  if (it == loadedTables.end()) {
    QFile file(path);
    QHash<QString, QString> texts;
    if (file.open(QIODevice::ReadOnly)) texts = parseStrings(QString::fromUtf8(file.readAll()));
    it = loadedTables.insert(path, texts);
  }
  return *it;
}

QString languageWithFolder(const QStringList& languages) {
  for (const QString& language : languages) {
    for (const QString& candidate : {language, language.section(QLatin1Char('-'), 0, 0)}) {
      if (QFileInfo(stringsFolder() + QLatin1Char('/') + candidate + QStringLiteral(".lproj")).isDir()) {
        return candidate;
      }
    }
  }
  return QStringLiteral("en");
}
}  // namespace

QStringList preferredLanguages() {
  std::lock_guard lock(mutex);
  return overriddenLanguages.isEmpty() ? QLocale::system().uiLanguages() : overriddenLanguages;
}

void setPreferredLanguages(const QStringList& languages) {
  std::lock_guard lock(mutex);
  overriddenLanguages = languages;
}

QString currentLanguage() { return languageWithFolder(preferredLanguages()); }

QString localizedString(const QString& key, const QString& fallback, const QString& tableName) {
  const QString language = currentLanguage();
  std::lock_guard lock(mutex);
  const auto& texts = table(language, tableName);
  auto it = texts.constFind(key);
  if (it != texts.constEnd()) return *it;
  return fallback.isNull() ? key : fallback;
}

}  // namespace platform::foundation::Localization
