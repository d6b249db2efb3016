/*
 * Works out the library's folders from the environment, the desktop's standard locations and the
 * application's name; it only builds paths and creates no folder.
 */
#include "platform/photos/LibraryFolders.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace platform::photos {

namespace {
QString userFolder(const char* variable, QStandardPaths::StandardLocation fallback) {
  const QString set = qEnvironmentVariable(variable);
  // A variable set to nothing counts as unset.
  return set.isEmpty() ? QStandardPaths::writableLocation(fallback) : set;
}
}  // namespace

LibraryFolders LibraryFolders::standard() {
  LibraryFolders folders;
  folders.pictures = userFolder("XDG_PICTURES_DIR", QStandardPaths::PicturesLocation);
  folders.videos = userFolder("XDG_VIDEOS_DIR", QStandardPaths::MoviesLocation);
  const QString application = QCoreApplication::applicationName();
  // The application's name must be set before this runs, or saved items go to a folder named
  // "application".
  folders.savedItems =
      folders.pictures + QLatin1Char('/') + (application.isEmpty() ? QStringLiteral("application") : application);
  folders.photoStream = folders.pictures + QLatin1Char('/') + photoStreamFolderName;
  return folders;
}

}  // namespace platform::photos
