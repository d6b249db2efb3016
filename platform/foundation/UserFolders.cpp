/*
 * Finds the documents folder, creating it on the way, and shortens paths under the home folder for
 * display.
 */
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace platform::foundation::UserFolders {

QString documents() {
  const QString set = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
  const QString path = set.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : set;
  QDir().mkpath(path);
  return path;
}

QString shownPath(const QString& path) {
  const QString home = QDir::cleanPath(QDir::homePath());
  const QString clean = QDir::cleanPath(path);
  if (clean == home) return QStringLiteral("~");
  // The added slash keeps /home/anna from matching a home of /home/ann; mid keeps that slash,
  // giving ~/notes.
  if (clean.startsWith(home + QLatin1Char('/'))) return QStringLiteral("~") + clean.mid(home.size());
  return QDir::toNativeSeparators(clean);
}

}  // namespace platform::foundation::UserFolders
