#include "studio/project/SBProjectLeftovers.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "studio/project/Logging.h"
#include "studio/project/SBAsset.h"
#include "studio/project/SBCollaborationReader.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBProjectStoreNames.h"
#include "studio/project/SBTakeRecovery.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

using SBMediaJournal::Kind;
using SBTakeRecovery::TakeFile;

namespace {
// What the media writers name a file until it is whole.
const QString partialFiles = QStringLiteral("*.partial");

void removeFiles(const QDir& folder, const QStringList& patterns) {
  for (const QString& name : folder.entryList(patterns, QDir::Files | QDir::Hidden)) {
    if (QFile::remove(folder.filePath(name))) qCInfo(lcProject, "Removed the leftover %s", qPrintable(name));
  }
}

// The folder of the store the record was read from (the record's own lookup would open
// a store for it).
QString folderOf(const platform::store::ManagedObject& record) {
  const platform::store::PersistentStore* store = record.persistentStore();
  return store ? QDir::cleanPath(QFileInfo(store->path()).absolutePath()) : QString();
}

// The projects whose stores are in their own folders, by folder: a store copied into
// another project's folder does not speak for that folder's files.
QHash<QString, std::shared_ptr<SBVocalyneAsset>> projectsByOwnFolder() {
  QHash<QString, std::shared_ptr<SBVocalyneAsset>> projects;
  for (const auto& record : SBAsset::managedObjectContext().fetchAll(SBAsset::vocalyneEntityName)) {
    const auto project = std::dynamic_pointer_cast<SBVocalyneAsset>(record);
    const QString folder = project ? folderOf(*project) : QString();
    if (!folder.isEmpty() && QFileInfo(folder).fileName() == project->identifier()) projects.insert(folder, project);
  }
  return projects;
}

// Drops the waiting take of `project` when its camera file, or its microphone file
// where it names one, is gone, so that the next screens never offer it; answers the
// files of it that are left, which are the person's recording all the same.
std::optional<QList<TakeFile>> dropLostTake(SBVocalyneAsset& project) {
  const auto take = project.recordingMetadata();
  if (!take) return std::nullopt;
  const QString spotID = take->value(SBVocalyneAsset::spotIDKey).toString();
  QList<TakeFile> left;
  bool lost = false;
  for (const auto& [key, kind] : {std::pair{SBVocalyneAsset::videoURLKey, Kind::TakePicture},
                                  std::pair{SBVocalyneAsset::audioURLKey, Kind::TakeSound}}) {
    if (kind == Kind::TakeSound && !take->contains(key)) continue;
    const QString path = take->value(key).toUrl().toLocalFile();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
      left << TakeFile{path, kind, spotID};
    } else {
      lost = true;
    }
  }
  if (!lost) return std::nullopt;
  qCWarning(lcProject, "The take waiting in %s lost its files, so it is dropped", qPrintable(project.identifier()));
  project.setRecordingMetadata(std::nullopt);
  return left;
}

// Only files named as the studio names the media it makes for a project (a unique
// identifier and the kind): a journal line that names anything else is not ours.
bool isMadeMedia(const QString& name) {
  static const QRegularExpression madeMedia(QStringLiteral("^[0-9A-F]{32}\\.(mov|m4a|caf|png)$"));
  return madeMedia.match(name).hasMatch();
}

// A take's own recording, and what an earlier version wrote down without saying what
// it was, in the kinds a take is recorded in. A take's sound cut for its cell is made
// again from the take's microphone file while that take still waits whole.
bool mayBeRecording(const SBMediaJournal::Entry& entry, const SBVocalyneAsset& project) {
  switch (entry.kind) {
    case Kind::TakePicture:
    case Kind::TakeSound:
      return true;
    case Kind::TakeSoundCut: {
      const auto waiting = project.recordingMetadata();
      return !waiting || waiting->value(SBVocalyneAsset::spotIDKey).toString() != entry.spotID;
    }
    case Kind::Unknown:
      return entry.name.endsWith(QLatin1String(".mov")) || entry.name.endsWith(QLatin1String(".m4a"));
    case Kind::Made:
    case Kind::Replaced:
      return false;
  }
  return false;
}

// What a run wrote down before it began writing and no save named since is a
// leftover of that run: removed when the program can make it again, recovered when it
// is a take's recording. Media no record names and no journal accounts for may be
// work the store lost, so they stay and are told of.
void sweepFolder(const QString& folder, SBVocalyneAsset& project, QSet<QString> named, QList<TakeFile> recordings,
                 SBProjectLeftovers::Findings& findings) {
  const QDir files(folder);
  const auto isRecovered = [&recordings](const QString& path) {
    return std::any_of(recordings.cbegin(), recordings.cend(),
                       [&path](const TakeFile& file) { return file.path == path; });
  };
  for (const SBMediaJournal::Entry& entry : SBMediaJournal::entries(folder)) {
    if (!isMadeMedia(entry.name) || named.contains(entry.name) || !files.exists(entry.name)) continue;
    if (isRecovered(files.filePath(entry.name))) continue;
    if (mayBeRecording(entry, project)) {
      recordings << TakeFile{files.filePath(entry.name), entry.kind, entry.spotID, entry.fasterRecordPath,
                             entry.recorded};
    } else if (QFile::remove(files.filePath(entry.name))) {
      qCInfo(lcProject, "Removed the unsaved %s", qPrintable(entry.name));
    }
  }
  const SBTakeRecovery::Outcome recovered = SBTakeRecovery::recover(project, recordings);
  findings.offeredTakes += recovered.offered;
  findings.keptAside += recovered.keptAside;
  for (const QString& name : recovered.offeredNames) named << name;
  // A recording that could not be moved stays written down, so the next start tries
  // again; what is left of a lost take, which its store named until now, is written down.
  QList<SBMediaJournal::Entry> notMoved;
  for (const TakeFile& file : recovered.stayed) {
    notMoved << SBMediaJournal::Entry{QFileInfo(file.path).fileName(), file.kind, file.spotID, file.fasterRecordPath,
                                      file.recorded};
    named << notMoved.last().name;
  }
  if (!notMoved.isEmpty()) findings.notMovedFrom << folder;
  SBMediaJournal::clear(folder, notMoved);
  QStringList unaccounted = files.entryList(QDir::Files | QDir::Hidden);
  unaccounted.removeIf([&named](const QString& name) { return !isMadeMedia(name) || named.contains(name); });
  if (!unaccounted.isEmpty()) {
    qCWarning(lcProject, "The store of %s names none of %s; they are kept", qPrintable(folder),
              qPrintable(unaccounted.join(QStringLiteral(", "))));
  }
}
}  // namespace

namespace SBProjectLeftovers {

void markRebuilding(const QString& folder, bool rebuilding) {
  const QString marker = QDir(folder).filePath(rebuildMarkerName);
  if (!rebuilding) {
    QFile::remove(marker);
    return;
  }
  QFile file(marker);
  if (!file.open(QIODevice::WriteOnly)) qCWarning(lcProject, "Cannot mark %s as rebuilding", qPrintable(folder));
}

Findings sweep() {
  Findings findings;
  removeFiles(QDir(platform::foundation::StandardPaths::documents()),
              {partialFiles, SBCollaborationReader::videoDownloadName, SBCollaborationReader::audioDownloadName});
  const QUrl projectsFolder = SBAsset::URLForProjectDirectory();
  if (projectsFolder.isEmpty()) return findings;
  const QDir projects(projectsFolder.toLocalFile());
  QStringList kept;
  for (const QString& name : projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QDir project(projects.filePath(name));
    if (project.exists(rebuildMarkerName)) {
      qCInfo(lcProject, "Removed the unfinished rebuild %s", qPrintable(name));
      project.removeRecursively();
    } else {
      removeFiles(project, {partialFiles});
      kept << QDir::cleanPath(project.absolutePath());
    }
  }
  SBVocalyneAsset::loadMedia();
  const auto owners = projectsByOwnFolder();
  QHash<QString, QList<TakeFile>> leftOfDropped;
  for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner) {
    if (const auto left = dropLostTake(**owner)) {
      ++findings.droppedTakes;
      leftOfDropped.insert(owner.key(), *left);
    }
  }
  // Saves what reading the projects changed, so the store on disk names what they do.
  for (const auto& record : SBAsset::managedObjectContext().fetchAll(SBAsset::vocalyneEntityName)) {
    if (const auto project = std::dynamic_pointer_cast<SBVocalyneAsset>(record)) project->commit();
  }
  const auto named = SBProjectStoreNames::namesByFolder();
  if (!named) return findings;
  // A folder whose store is not open, cannot be read or names no project of its own
  // keeps everything, its journal too: nothing says what it uses.
  for (const QString& folder : kept) {
    const auto owner = owners.constFind(folder);
    if (!named->contains(folder)) continue;
    if (owner == owners.cend()) {
      qCWarning(lcProject, "The store of %s names no project of that folder; everything in it is kept",
                qPrintable(folder));
      continue;
    }
    sweepFolder(folder, **owner, named->value(folder), leftOfDropped.value(folder), findings);
  }
  return findings;
}

}  // namespace SBProjectLeftovers
