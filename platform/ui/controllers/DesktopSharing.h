#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace platform::ui {

// What a share sheet can hand to the desktop itself: mail through the desktop's mail
// client, the clipboard, and saving files into the user's documents folder.
class DesktopSharing {
 public:
  // Whether the desktop can carry out `activityType` for these resolved items: mail
  // takes text and links only (a mail link cannot attach files), saving needs local files.
  static bool canPerform(const QString& activityType, const QVariantList& items);
  // Carries out the share; false when the desktop cannot, or saving a file failed.
  static bool perform(const QString& activityType, const QVariantList& items, const QString& subject);

  // Where saved files go: $XDG_DOCUMENTS_DIR, else the desktop's documents folder.
  static QString savedFilesFolder();
  // Copies each local file of `items` into the documents folder under a name that no
  // file there has yet (never overwriting one); the copies' paths, empty on a failure.
  static QStringList saveFiles(const QVariantList& items);
};

}  // namespace platform::ui
