/*
 * Looks texts up in strings files that are parsed on first use and then kept in memory. A look-up
 * picks the language folder first, then the table, then the key. One mutex guards both the
 * language override and the loaded tables.
 */
#include "platform/foundation/Localization.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringsFile.h"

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

QString mainStringsFolder() { return Bundle::main().resourceRoot() + QStringLiteral("/strings"); }

// Call with the mutex held, and use the result before releasing it: the reference points into
// loadedTables, which another load may rearrange. A file that cannot be opened is stored as an
// empty table, so it is not tried again.
const QHash<QString, QString>& table(const QString& folder, const QString& language, const QString& name) {
  const QString path =
      folder + QLatin1Char('/') + language + QStringLiteral(".lproj/") + name + QStringLiteral(".strings");
  auto it = loadedTables.find(path);
  if (it == loadedTables.end()) {
    QFile file(path);
    QHash<QString, QString> texts;
    if (file.open(QIODevice::ReadOnly)) texts = StringsFile::parse(file.readAll());
    it = loadedTables.insert(path, texts);
  }
  return *it;
}

QString languageWithFolder(const QString& folder, const QStringList& languages) {
  for (const QString& language : languages) {
    // Tries the full tag, then its part before the first hyphen, before moving to the next
    // language: for "fr-CA", "de" with folders fr and de, the answer is "fr".
    for (const QString& candidate : {language, language.section(QLatin1Char('-'), 0, 0)}) {
      if (QFileInfo(folder + QLatin1Char('/') + candidate + QStringLiteral(".lproj")).isDir()) {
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
  // Loaded tables can stay, since their paths include the language.
  overriddenLanguages = languages;
}

QString currentLanguage() { return languageWithFolder(mainStringsFolder(), preferredLanguages()); }

namespace {
QString lookUp(const QString& folder, const QString& key, const QString& fallback, const QString& tableName) {
  // Must come before the lock: preferredLanguages takes the same mutex, which is not recursive.
  const QString language = languageWithFolder(folder, preferredLanguages());
  std::lock_guard lock(mutex);
  const auto& texts = table(folder, language, tableName);
  auto it = texts.constFind(key);
  if (it != texts.constEnd()) return *it;
  // Only a null fallback gives the key; an empty but non-null one is returned as it is.
  return fallback.isNull() ? key : fallback;
}
}  // namespace

QString localizedString(const QString& key, const QString& fallback, const QString& tableName) {
  return lookUp(mainStringsFolder(), key, fallback, tableName);
}

QString localizedStringInBundle(const QString& bundleFolder, const QString& key, const QString& tableName) {
  return lookUp(bundleFolder, key, {}, tableName);
}

}  // namespace platform::foundation::Localization
