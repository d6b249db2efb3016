#include "studio/project/SBProjectLeftovers.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreCoordinator.h"
#include "studio/project/Logging.h"
#include "studio/project/SBAsset.h"
#include "studio/project/SBCollaborationReader.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>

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

// Every file name a stored value holds, however deep: a name, a path and an address
// each name their last component.
void collectNames(const QVariant& value, QSet<QString>& names) {
  switch (value.typeId()) {
    case QMetaType::QVariantMap:
      for (const QVariant& entry : value.toMap()) collectNames(entry, names);
      return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
      for (const QVariant& entry : value.toList()) collectNames(entry, names);
      return;
    case QMetaType::QUrl:
      names << value.toUrl().fileName();
      return;
    default:
      if (value.canConvert<QString>()) names << value.toString().section(QLatin1Char('/'), -1);
  }
}

// The file names the records of each open store hold in any attribute, by the store's
// folder; none while a store cannot be read or a change is not saved, since the store
// on disk may then name more.
std::optional<QHash<QString, QSet<QString>>> namesByFolder() {
  platform::store::ObjectContext& context = SBAsset::managedObjectContext();
  if (context.hasChanges()) return std::nullopt;
  QHash<QString, QSet<QString>> names;
  const auto folderOf = [](const platform::store::PersistentStore& store) {
    return QDir::cleanPath(QFileInfo(store.path()).absolutePath());
  };
  for (const platform::store::PersistentStore* store : context.coordinator().stores())
    names.insert(folderOf(*store), {});
  for (const platform::store::EntityDescription& entity : context.coordinator().model().entities()) {
    platform::foundation::Error error;
    const auto records = context.fetchAll(entity.name, &error);
    if (!error.description().isEmpty()) return std::nullopt;
    for (const auto& record : records) {
      const platform::store::PersistentStore* store = record->persistentStore();
      if (!store) return std::nullopt;
      QSet<QString>& named = names[folderOf(*store)];
      for (const platform::store::AttributeDescription& attribute : record->entity().attributes)
        collectNames(record->value(attribute.name), named);
    }
  }
  return names;
}

// Only files named as the studio names the media it makes for a project (a unique
// identifier and the kind); anything else in the folder stays.
void removeUnnamedMedia(const QString& folder, const QSet<QString>& named) {
  static const QRegularExpression madeMedia(QStringLiteral("^[0-9A-F]{32}\\.(mov|m4a|caf|png)$"));
  const QDir project(folder);
  for (const QString& name : project.entryList(QDir::Files | QDir::Hidden)) {
    if (!madeMedia.match(name).hasMatch() || named.contains(name)) continue;
    if (QFile::remove(project.filePath(name))) qCInfo(lcProject, "Removed the unnamed %s", qPrintable(name));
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
  if (const auto named = namesByFolder()) {
    // A folder whose store is not open keeps everything: nothing says what it uses.
    for (const QString& folder : kept) {
      if (named->contains(folder)) removeUnnamedMedia(folder, named->value(folder));
    }
  }
  return dropped;
}

}  // namespace SBProjectLeftovers
