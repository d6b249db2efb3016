/*
 * Puts a rendered video into the Documents folder under a readable name, and tells how to show
 * that folder to the person.
 */
#include "studio/shareoptions/SBShareExports.h"

#include "platform/foundation/UserFolders.h"
#include "studio/shareoptions/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SBShareExports {

QUrl exportCopy(const QUrl& rendered, const QString& name) {
  const QDir exports(platform::foundation::UserFolders::documents());
  QString target = exports.filePath(name + QStringLiteral(".mp4"));
  // QFile::copy refuses to overwrite, so a free name is sought first: with "Song.mp4" and "Song
  // 2.mp4" taken, the copy becomes "Song 3.mp4".
  for (int number = 2; QFileInfo::exists(target); ++number) {
    target = exports.filePath(QStringLiteral("%1 %2.mp4").arg(name).arg(number));
  }
  if (!QFile::copy(rendered.toLocalFile(), target)) {
    qCWarning(lcShareOptions) << "The video" << name << "was not copied to" << target;
    return {};
  }
  return QUrl::fromLocalFile(target);
}

QString shownFolder() {
  return platform::foundation::UserFolders::shownPath(platform::foundation::UserFolders::documents());
}

}  // namespace SBShareExports
