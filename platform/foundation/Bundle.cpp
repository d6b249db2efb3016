/*
 * Turns resource names into file paths below a root folder. Without a subdirectory, a lookup uses
 * an index of the whole tree, built once on first need; with one, it asks the disk each time.
 * Names are checked before they become part of a path, and a refused name gives the same empty
 * result as a missing file. The mutex guards only the shared main instance.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/FileNames.h"
#include "platform/foundation/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>

namespace platform::foundation {

namespace {
std::unique_ptr<Bundle>& mainInstance() {
  static std::unique_ptr<Bundle> instance;
  return instance;
}
std::mutex mainMutex;

// The executable's folder is known only once the application object exists, so the first use of
// main() must come after it unless a root was set.
QString defaultMainRoot() {
  const QString besideExecutable = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
  if (QFileInfo(besideExecutable).isDir()) return besideExecutable;
  return QStringLiteral(PLATFORM_DEFAULT_RESOURCE_ROOT);
}

// An empty type or subdirectory is allowed: it adds nothing to the path.
bool isSafeComponent(const QString& text) { return text.isEmpty() || isPlainFileName(text); }

// Empty parts are skipped, so "a//b/" is checked as "a" and "b", and a leading slash still stays
// below the root.
bool isSafeSubdirectory(const QString& subdirectory) {
  const QStringList parts = subdirectory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return std::all_of(parts.begin(), parts.end(), isPlainFileName);
}

QString fileName(const QString& name, const QString& type) {
  return type.isEmpty() ? name : name + QLatin1Char('.') + type;
}
}  // namespace

Bundle& Bundle::main() {
  std::lock_guard lock(mainMutex);
  auto& instance = mainInstance();
  if (!instance) instance = std::make_unique<Bundle>(defaultMainRoot());
  return *instance;
}

// This destroys the previous main bundle, so no reference from an earlier main() may be used
// afterwards.
void Bundle::setMainResourceRoot(const QString& root) {
  std::lock_guard lock(mainMutex);
  mainInstance() = std::make_unique<Bundle>(root);
}

Bundle::Bundle(QString root) : root_(std::move(root)) {}

const QHash<QString, QString>& Bundle::index() const {
  // Concurrent first callers wait for the one that builds. The index never changes after that, so
  // reads need no lock, and files added later are not found through it.
  std::call_once(indexed_, [this] {
    QStringList paths;
    QDirIterator it(root_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) paths << it.next();
    // A library's own bundle folder ("<name>.bundle") comes after the application's
    // folders, so a file the application ships wins over a library's file of its name.
    const auto inLibraryBundle = [this](const QString& path) {
      // The root is cut off first, so a root that itself lies in a ".bundle" folder does not mark
      // every file as a library's.
      return path.mid(root_.size()).contains(QStringLiteral(".bundle/"));
    };
    std::sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
      // False sorts before true: "z/a.png" comes ahead of "lib.bundle/a.png" despite the alphabet.
      // Sorting also makes the winner independent of the order in which the disk lists files.
      return std::pair(inLibraryBundle(a), a) < std::pair(inLibraryBundle(b), b);
    });
    for (const QString& path : paths) {
      const QString name = QFileInfo(path).fileName();
      // The first path must stay; a plain insert would replace it with a later one.
      if (!index_.contains(name)) index_.insert(name, path);
    }
  });
  return index_;
}

QString Bundle::shortVersionString() const { return QCoreApplication::applicationVersion(); }

QVariant Bundle::objectForInfoDictionaryKey(const QString& key) const {
  const auto info = PropertyList::read(root_ + QStringLiteral("/Info.plist"));
  return info ? info->toMap().value(key) : QVariant();
}

QString Bundle::pathForResource(const QString& name, const QString& type, const QString& subdirectory) const {
  if (!isPlainFileName(name) || !isSafeComponent(type) || !isSafeSubdirectory(subdirectory)) {
    return {};
  }
  const QString file = fileName(name, type);
  if (subdirectory.isEmpty()) return index().value(file);
  const QString path = root_ + QLatin1Char('/') + subdirectory + QLatin1Char('/') + file;
  return QFileInfo(path).isFile() ? path : QString();
}

QUrl Bundle::urlForResource(const QString& name, const QString& type, const QString& subdirectory) const {
  const QString path = pathForResource(name, type, subdirectory);
  return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QStringList Bundle::pathsForResourcesOfType(const QString& type, const QString& subdirectory) const {
  if (!isSafeComponent(type) || !isSafeSubdirectory(subdirectory)) return {};
  QStringList paths;
  const QString suffix = QLatin1Char('.') + type;
  if (subdirectory.isEmpty()) {
    // The index holds one path per file name, so a file hidden by another of its name is not
    // listed.
    for (const QString& path : index()) {
      if (type.isEmpty() || path.endsWith(suffix)) paths << path;
    }
  } else {
    QDir dir(root_ + QLatin1Char('/') + subdirectory);
    // Only files directly in this folder count, not those in folders below it.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
      if (type.isEmpty() || info.fileName().endsWith(suffix)) paths << info.filePath();
    }
  }
  // A hash has no fixed order, so sorting makes the result repeatable.
  paths.sort();
  return paths;
}

}  // namespace platform::foundation
