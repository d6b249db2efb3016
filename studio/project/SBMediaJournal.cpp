#include "studio/project/SBMediaJournal.h"
#include "studio/project/Logging.h"
#include "studio/project/SBPendingTake.h"

#include "platform/foundation/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using SBMediaJournal::Entry;
using SBMediaJournal::Kind;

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

// The words a line gives each kind; an earlier version wrote the bare name.
const QHash<Kind, QByteArray>& kindWords() {
  static const QHash<Kind, QByteArray> words{{Kind::Made, "made"},
                                             {Kind::Replaced, "replaced"},
                                             {Kind::TakePicture, "take-picture"},
                                             {Kind::TakeSound, "take-sound"},
                                             {Kind::TakeSoundCut, "take-sound-cut"}};
  return words;
}
const QByteArray fasterWord = "faster";

bool isTake(Kind kind) { return kind == Kind::TakePicture || kind == Kind::TakeSound || kind == Kind::TakeSoundCut; }

// "NAME" (an earlier version's line, kept as it was), or "NAME<tab>KIND", or for a take
// "NAME<tab>KIND<tab>SPOT[<tab>[faster][<tab>RECORDED]]", RECORDED one line of JSON.
QByteArray lineOf(const Entry& entry) {
  QByteArray line = entry.name.toUtf8();
  if (entry.kind == Kind::Unknown) return line + '\n';
  line += '\t' + kindWords().value(entry.kind);
  if (isTake(entry.kind)) {
    line += '\t' + entry.spotID.toUtf8();
    if (entry.fasterRecordPath || !entry.recorded.isEmpty())
      line += '\t' + (entry.fasterRecordPath ? fasterWord : QByteArray());
    if (!entry.recorded.isEmpty()) line += '\t' + SBPendingTake::toText(entry.recorded);
  }
  return line + '\n';
}

std::optional<Entry> entryOf(const QByteArray& line) {
  const QList<QByteArray> fields = line.split('\t');
  Entry entry;
  entry.name = QString::fromUtf8(fields.first());
  if (!platform::foundation::isPlainFileName(entry.name)) return std::nullopt;
  // "NAME<tab>" is such a line as a rewrite once left it.
  if (fields.size() == 1 || fields.at(1).isEmpty()) return entry;
  entry.kind = kindWords().key(fields.at(1), Kind::Unknown);
  if (entry.kind == Kind::Unknown) return std::nullopt;
  entry.spotID = QString::fromUtf8(fields.value(2));
  entry.fasterRecordPath = fields.value(3) == fasterWord;
  if (entry.kind == Kind::TakePicture) entry.recorded = SBPendingTake::fromText(fields.value(4));
  return entry;
}

// Something other than a regular file under the journal's name (a pipe, whose opening
// would wait for a writer forever, a folder, a device, a link) is renamed aside, never
// opened, and the journal starts anew.
void setAside(const QString& path, const char* what) {
  const QByteArray from = QFile::encodeName(path);
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const QString aside =
        path + (attempt == 1 ? QStringLiteral(".unreadable") : QStringLiteral(".unreadable-%1").arg(attempt));
    struct stat taken {};
    if (::lstat(QFile::encodeName(aside).constData(), &taken) == 0) continue;
    if (::rename(from.constData(), QFile::encodeName(aside).constData()) == 0) {
      qCWarning(lcProject, "The journal %s is %s, not a file: it is set aside as %s", qPrintable(path), what,
                qPrintable(QFileInfo(aside).fileName()));
      return;
    }
    break;
  }
  qCWarning(lcProject, "The journal %s is %s, not a file, and cannot be set aside: %s", qPrintable(path), what,
            strerror(errno));
}

const char* describe(mode_t mode) {
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a link";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

// A descriptor of the journal opened with `flags`, only when it is a regular file;
// -1 otherwise (what stood there set aside).
int openRegular(const QString& path, int flags) {
  const QByteArray encoded = QFile::encodeName(path);
  struct stat link {};
  if (::lstat(encoded.constData(), &link) == 0 && !S_ISREG(link.st_mode)) {
    setAside(path, describe(link.st_mode));
    if (!(flags & O_CREAT)) return -1;
  }
  const int descriptor = ::open(encoded.constData(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    if (errno != ENOENT) qCWarning(lcProject, "The journal %s cannot be opened: %s", qPrintable(path), strerror(errno));
    return -1;
  }
  // What was looked at may have been swapped for something else since.
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(descriptor);
    setAside(path, describe(opened.st_mode));
    return -1;
  }
  return descriptor;
}

// Every file the journal names, each as its last whole line says, in the order of
// those lines.
QList<Entry> readEntries(const QString& folder) {
  const int descriptor = openRegular(journalPath(folder), O_RDONLY);
  if (descriptor < 0) return {};
  QFile journal;
  if (!journal.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return {};
  }
  const QByteArray contents = journal.readAll();
  QList<QByteArray> lines = contents.split('\n');
  // A line a run ended in the middle of has no end: the file it was to name was never begun.
  lines.removeLast();
  QList<Entry> entries;
  for (const QByteArray& line : lines) {
    const auto entry = entryOf(line);
    if (!entry) continue;
    entries.removeIf([&entry](const Entry& earlier) { return earlier.name == entry->name; });
    entries << *entry;
  }
  return entries;
}

void writeEntries(const QString& folder, const QList<Entry>& entries) {
  if (entries.isEmpty()) {
    QFile::remove(journalPath(folder));
    foldersWrittenDown().remove(folder);
    return;
  }
  QByteArray contents;
  for (const Entry& entry : entries) contents += lineOf(entry);
  QSaveFile journal(journalPath(folder));
  if (!journal.open(QIODevice::WriteOnly) || journal.write(contents) < 0 || !journal.commit()) {
    qCWarning(lcProject, "The journal of %s could not be rewritten: %s", qPrintable(folder),
              qPrintable(journal.errorString()));
  }
}

// Appends `lines` naming files of `folder` to its journal.
void writeDown(const QString& folder, const QByteArray& lines, const QString& what) {
  const std::lock_guard lock(journalMutex());
  const int descriptor = openRegular(journalPath(folder), O_WRONLY | O_APPEND | O_CREAT);
  const bool written = descriptor >= 0 && ::write(descriptor, lines.constData(), lines.size()) == lines.size();
  const int error = errno;
  if (descriptor >= 0) ::close(descriptor);
  if (!written) {
    qCWarning(lcProject, "%s could not be written down in its folder's journal: %s", qPrintable(what), strerror(error));
    return;
  }
  foldersWrittenDown().insert(folder);
}

void writeDown(const QUrl& file, Kind kind, const QString& spotID = {}, bool fasterRecordPath = false) {
  if (!file.isLocalFile()) return;
  const QFileInfo info(file.toLocalFile());
  writeDown(QDir::cleanPath(info.absolutePath()), lineOf({info.fileName(), kind, spotID, fasterRecordPath}),
            info.filePath());
}

}  // namespace

namespace SBMediaJournal {

void willWrite(const QUrl& file) { writeDown(file, Kind::Made); }

void willWriteTake(const QUrl& file, Kind kind, const QString& spotID, bool fasterRecordPath) {
  writeDown(file, kind, spotID, fasterRecordPath);
}

void describeTake(const QUrl& picture, const QUrl& sound, const QString& spotID, bool fasterRecordPath,
                  const QVariantMap& recorded) {
  if (!picture.isLocalFile()) return;
  const QFileInfo info(picture.toLocalFile());
  // The sound comes after the picture again: the last line naming a file says where it stands.
  QByteArray lines = lineOf({info.fileName(), Kind::TakePicture, spotID, fasterRecordPath, recorded});
  if (sound.isLocalFile()) lines += lineOf({sound.fileName(), Kind::TakeSound, spotID});
  writeDown(QDir::cleanPath(info.absolutePath()), lines, info.filePath());
}

void willRemove(const QUrl& file) { writeDown(file, Kind::Replaced); }

void wasRemoved(const QUrl& file) {
  if (!file.isLocalFile()) return;
  const QFileInfo info(file.toLocalFile());
  const QString folder = QDir::cleanPath(info.absolutePath());
  const std::lock_guard lock(journalMutex());
  QList<Entry> entries = readEntries(folder);
  const auto removed = entries.removeIf([&info](const Entry& entry) { return entry.name == info.fileName(); });
  if (removed > 0 || entries.isEmpty()) writeEntries(folder, entries);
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
    QList<Entry> entries = readEntries(folder);
    const auto struck = entries.removeIf([&named](const Entry& entry) { return named->contains(entry.name); });
    if (struck > 0 || entries.isEmpty()) writeEntries(folder, entries);
  }
}

QList<Entry> entries(const QString& folder) {
  const std::lock_guard lock(journalMutex());
  return readEntries(QDir::cleanPath(folder));
}

void clear(const QString& folder, const QList<Entry>& kept) {
  const std::lock_guard lock(journalMutex());
  writeEntries(QDir::cleanPath(folder), kept);
}

}  // namespace SBMediaJournal
