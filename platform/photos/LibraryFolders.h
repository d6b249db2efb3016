#pragma once

#include <QString>
#include <QStringList>

namespace platform::photos {

// Where the library lives: the user's pictures and videos folders. Files at the
// top of either are in the library; each folder inside one of them is an album
// (folders of one name in both make one album). Two album folders are special:
// the application's own, where saved items go, and the photo stream, whose
// items are reached only through its album.
struct LibraryFolders {
  QString pictures;
  QString videos;
  QString savedItems;   // inside `pictures`, named after the application
  QString photoStream;  // inside `pictures`

  static inline const QString photoStreamFolderName = QStringLiteral("Photo Stream");

  // XDG_PICTURES_DIR and XDG_VIDEOS_DIR when set, else the desktop's standard folders.
  static LibraryFolders standard();
  QStringList roots() const { return {pictures, videos}; }
};

}  // namespace platform::photos
