#include "studio/project/SBMediaJournal.h"
#include "studio/project/Logging.h"

#include "platform/foundation/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>

namespace {

// Guards every journal file and the folders this run wrote into.
std::mutex& journalMutex() {
  static std::mutex mutex;
  return mutex;
}

QSet<QString>& foldersWrittenDown() {
  static QSet<QString> folders;
  return folders;
}

QString journalPath(const QString& folder) { return QDir(folder).filePath(SBMediaJournal::journalName); }

QStringList readEntries(const QString& folder) {
  QFile journal(journalPath(folder));
  if (!journal.open(QIODevice::ReadOnly)) return {};
  QStringList names;
  // A line a run ended in the middle of names no file it wrote: it is skipped.
  for (const QByteArray& line : journal.readAll().split('\n')) {
    const QString name = QString::fromUtf8(line);
    if (platform::foundation::isPlainFileName(name) && !names.contains(name)) names << name;
  }
  return names;
}

void writeEntries(const QString& folder, const QStringList& names) {
  if (names.isEmpty()) {
    QFile::remove(journalPath(folder));
    foldersWrittenDown().remove(folder);
    return;
  }
  QSaveFile journal(journalPath(folder));
  if (!journal.open(QIODevice::WriteOnly) || journal.write(names.join(QLatin1Char('\n')).toUtf8() + '\n') < 0 ||
      !journal.commit()) {
    qCWarning(lcProject, "The journal of %s could not be rewritten: %s", qPrintable(folder),
              qPrintable(journal.errorString()));
  }
}

void writeDown(const QUrl& file) {
  if (!file.isLocalFile()) return;
  const QFileInfo info(file.toLocalFile());
  const QString folder = QDir::cleanPath(info.absolutePath());
  const std::lock_guard lock(journalMutex());
  QFile journal(journalPath(folder));
  if (!journal.open(QIODevice::WriteOnly | QIODevice::Append) || journal.write(info.fileName().toUtf8() + '\n') < 0 ||
      !journal.flush()) {
    qCWarning(lcProject, "%s could not be written down in its folder's journal: %s", qPrintable(info.filePath()),
              qPrintable(journal.errorString()));
    return;
  }
  foldersWrittenDown().insert(folder);
}

}  // namespace

namespace SBMediaJournal {

void willWrite(const QUrl& file) { writeDown(file); }

void willRemove(const QUrl& file) { writeDown(file); }

void wasRemoved(const QUrl& file) {
  if (!file.isLocalFile()) return;
  const QFileInfo info(file.toLocalFile());
  const QString folder = QDir::cleanPath(info.absolutePath());
  const std::lock_guard lock(journalMutex());
  QStringList names = readEntries(folder);
  if (names.removeAll(info.fileName()) > 0 || names.isEmpty()) writeEntries(folder, names);
}

bool hasEntries() {
  const std::lock_guard lock(journalMutex());
  return !foldersWrittenDown().isEmpty();
}

void strikeOutNamed(const QHash<QString, QSet<QString>>& namedByFolder) {
  const std::lock_guard lock(journalMutex());
  for (const QString& folder : QSet<QString>(foldersWrittenDown())) {
    const auto named = namedByFolder.constFind(folder);
    if (named == namedByFolder.cend()) continue;
    const QStringList before = readEntries(folder);
    QStringList after = before;
    after.removeIf([&named](const QString& name) { return named->contains(name); });
    if (after.size() != before.size() || after.isEmpty()) writeEntries(folder, after);
  }
}

QStringList entries(const QString& folder) {
  const std::lock_guard lock(journalMutex());
  return readEntries(QDir::cleanPath(folder));
}

void clear(const QString& folder) {
  const std::lock_guard lock(journalMutex());
  writeEntries(QDir::cleanPath(folder), {});
}

}  // namespace SBMediaJournal
