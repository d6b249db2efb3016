#pragma once

#include "platform/photos/LibraryContents.h"
#include "platform/photos/LibraryFolders.h"

#include <QStringList>

#include <memory>

namespace platform::photos {

// Reads the library's folders into contents: pictures through Qt's image
// readers, videos through the media layer. Files that are neither, hidden
// files and folders deeper than an album are left out.
class LibraryScanner {
 public:
  explicit LibraryScanner(LibraryFolders folders) : folders_(std::move(folders)) {}

  // `previous` (may be null) lends the description of every file whose path,
  // size and modification time are unchanged, so unchanged files keep their
  // identity and are not read again. `unsettled` (may be null) tells whether a
  // picture or video could not be read but changed lately: one still being
  // written, which the folder's watcher will not announce again.
  std::shared_ptr<const LibraryContents> scan(const LibraryContents* previous, bool* unsettled = nullptr) const;
  // The roots and every album folder, for watching.
  QStringList folders() const;

 private:
  LibraryFolders folders_;
};

}  // namespace platform::photos
