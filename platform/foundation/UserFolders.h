#pragma once

#include <QString>

namespace platform::foundation {

// The person's own folders, which a file manager shows (unlike the application's
// folders of StandardPaths, under hidden data folders).
namespace UserFolders {
// $XDG_DOCUMENTS_DIR, else ~/Documents. Created when missing.
QString documents();
// `path` as a person reads it: the home folder written "~".
QString shownPath(const QString& path);
}  // namespace UserFolders

}  // namespace platform::foundation
