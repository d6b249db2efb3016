#include "studio/project/SBProjectLeftovers.h"

#include "platform/foundation/StandardPaths.h"
#include "studio/project/Logging.h"
#include "studio/project/SBAsset.h"
#include "studio/project/SBCollaborationReader.h"

#include <QDir>
#include <QFile>

namespace {
// What the media writers name a file until it is whole.
const QString partialFiles = QStringLiteral("*.partial");

void removeFiles(const QDir& folder, const QStringList& patterns) {
  for (const QString& name : folder.entryList(patterns, QDir::Files | QDir::Hidden)) {
    if (QFile::remove(folder.filePath(name))) qCInfo(lcProject, "Removed the leftover %s", qPrintable(name));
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

void sweep() {
  removeFiles(QDir(platform::foundation::StandardPaths::documents()),
              {partialFiles, SBCollaborationReader::videoDownloadName, SBCollaborationReader::audioDownloadName});
  const QUrl projectsFolder = SBAsset::URLForProjectDirectory();
  if (projectsFolder.isEmpty()) return;
  const QDir projects(projectsFolder.toLocalFile());
  for (const QString& name : projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QDir project(projects.filePath(name));
    if (project.exists(rebuildMarkerName)) {
      qCInfo(lcProject, "Removed the unfinished rebuild %s", qPrintable(name));
      project.removeRecursively();
    } else {
      removeFiles(project, {partialFiles});
    }
  }
}

}  // namespace SBProjectLeftovers
