#include "studio/project/SBProjectLeftovers.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/store/ObjectContext.h"
#include "studio/project/Logging.h"
#include "studio/project/SBAsset.h"
#include "studio/project/SBCollaborationReader.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBProjectStoreNames.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {
// What the media writers name a file until it is whole.
const QString partialFiles = QStringLiteral("*.partial");

void removeFiles(const QDir& folder, const QStringList& patterns) {
  for (const QString& name : folder.entryList(patterns, QDir::Files | QDir::Hidden)) {
    if (QFile::remove(folder.filePath(name))) qCInfo(lcProject, "Removed the leftover %s", qPrintable(name));
  }
}

// A take whose camera file, or whose microphone file where it names one, is gone.
bool lostItsFiles(const QVariantMap& take) {
  const auto gone = [&take](const QString& key) {
    const QUrl file = take.value(key).toUrl();
    return file.isEmpty() || !QFileInfo::exists(file.toLocalFile());
  };
  return gone(SBVocalyneAsset::videoURLKey) ||
         (take.contains(SBVocalyneAsset::audioURLKey) && gone(SBVocalyneAsset::audioURLKey));
}

// Saves what reading the projects changed and drops every waiting take that lost its
// files, so that the next screens never offer it; answers how many were dropped.
int dropLostTakes() {
  int dropped = 0;
  for (const auto& record : SBAsset::managedObjectContext().fetchAll(SBAsset::vocalyneEntityName)) {
    const auto project = std::dynamic_pointer_cast<SBVocalyneAsset>(record);
    if (!project) continue;
    const auto take = project->recordingMetadata();
    if (take && lostItsFiles(*take)) {
      qCWarning(lcProject, "The take waiting in %s lost its files, so it is dropped",
                qPrintable(project->identifier()));
      project->setRecordingMetadata(std::nullopt);
      ++dropped;
    }
    project->commit();
  }
  return dropped;
}

// Only files named as the studio names the media it makes for a project (a unique
// identifier and the kind): a journal line that names anything else is not ours.
bool isMadeMedia(const QString& name) {
  static const QRegularExpression madeMedia(QStringLiteral("^[0-9A-F]{32}\\.(mov|m4a|caf|png)$"));
  return madeMedia.match(name).hasMatch();
}

// What a run wrote down before it began writing and no save named since is a
// leftover of that run; every other file stays. Media no record names and no
// journal accounts for may be work the store lost, so they stay and are told of.
void removeUnsavedMedia(const QString& folder, const QSet<QString>& named) {
  const QDir project(folder);
  for (const QString& name : SBMediaJournal::entries(folder)) {
    if (!isMadeMedia(name) || named.contains(name) || !project.exists(name)) continue;
    if (QFile::remove(project.filePath(name))) qCInfo(lcProject, "Removed the unsaved %s", qPrintable(name));
  }
  SBMediaJournal::clear(folder);
  QStringList unaccounted = project.entryList(QDir::Files | QDir::Hidden);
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

int sweep() {
  removeFiles(QDir(platform::foundation::StandardPaths::documents()),
              {partialFiles, SBCollaborationReader::videoDownloadName, SBCollaborationReader::audioDownloadName});
  const QUrl projectsFolder = SBAsset::URLForProjectDirectory();
  if (projectsFolder.isEmpty()) return 0;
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
  const int dropped = dropLostTakes();
  if (const auto named = SBProjectStoreNames::namesByFolder()) {
    // A folder whose store is not open keeps everything, its journal too: nothing
    // says what it uses.
    for (const QString& folder : kept) {
      if (named->contains(folder)) removeUnsavedMedia(folder, named->value(folder));
    }
  }
  return dropped;
}

}  // namespace SBProjectLeftovers
