#include "studio/shareoptions/SBShareExports.h"

#include "platform/foundation/StandardPaths.h"
#include "studio/shareoptions/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SBShareExports {

QUrl exportCopy(const QUrl& rendered, const QString& destination, const QDateTime& now) {
  const QDir exports(platform::foundation::StandardPaths::documents());
  const QString stem =
      QStringLiteral("Vocalyne %1 %2").arg(destination, now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
  QString target = exports.filePath(stem + QStringLiteral(".mp4"));
  for (int number = 2; QFileInfo::exists(target); ++number) {
    target = exports.filePath(QStringLiteral("%1 %2.mp4").arg(stem).arg(number));
  }
  if (!QFile::copy(rendered.toLocalFile(), target)) {
    qCWarning(lcShareOptions) << "The video for" << destination << "was not copied to" << target;
    return {};
  }
  return QUrl::fromLocalFile(target);
}

QString shownLocation(const QUrl& exported) {
  return QStringLiteral("%1/%2").arg(QDir(platform::foundation::StandardPaths::documents()).dirName(),
                                     exported.fileName());
}

}  // namespace SBShareExports
