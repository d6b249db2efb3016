/*
 * Builds a title from a project's change time, and gives a rendered file such a name through a
 * link in the same folder.
 */
#include "studio/project/SBSavedVideoName.h"

#include "studio/project/Logging.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SBSavedVideoName {

QString forProjectChangedAt(const QDateTime& changed) {
  const QString name = QStringLiteral("Vocalyne project");
  if (!changed.isValid()) return name;
  return name + QLatin1Char(' ') + changed.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm"));
}

QString forWorkingProject() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // With no working project, the invalid time yields the plain name.
  return forProjectChangedAt(project ? project->lastModified() : QDateTime());
}

QUrl namedForSaving(const QUrl& rendered, const QString& name) {
  const QFileInfo source(rendered.toLocalFile());
  const QString link = source.dir().filePath(QStringLiteral("%1.%2").arg(name, source.suffix()));
  // Already named so: going on would delete the rendered file itself.
  if (link == source.absoluteFilePath()) return rendered;
  // QFile::link does not overwrite, so an earlier link of this name must go first.
  QFile::remove(link);
  if (!QFile::link(source.absoluteFilePath(), link)) {
    qCWarning(lcProject) << "The file could not be named" << link;
    return rendered;
  }
  return QUrl::fromLocalFile(link);
}

}  // namespace SBSavedVideoName
