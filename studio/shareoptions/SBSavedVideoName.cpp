/*
 * Names a saved video after the time its project last changed, falling back to the bare name when
 * there is no project or no valid time.
 */
#include "studio/shareoptions/SBSavedVideoName.h"

#include "studio/project/SBVocalyneAsset.h"

namespace SBSavedVideoName {

QString forProjectChangedAt(const QDateTime& changed) {
  const QString name = QStringLiteral("Vocalyne project");
  if (!changed.isValid()) return name;
  // The pattern has no colon or slash, so the result can also serve as a file name.
  return name + QLatin1Char(' ') + changed.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm"));
}

QString forWorkingProject() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return forProjectChangedAt(project ? project->lastModified() : QDateTime());
}

}  // namespace SBSavedVideoName
