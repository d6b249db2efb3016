#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <system_error>

namespace platform::foundation {

// Putting finished files on disk before anything names them: without it a power cut
// soon after a file is written can leave its name with no data behind it (delayed
// allocation), or no name at all, while a store saved after it says it is there.
// Each call blocks until the disk has what it asked for and answers the system's error
// (none when done). Safe on any thread.

enum class FileSyncStep {
  Data,         // the file's contents (fdatasync)
  FolderEntry,  // the entry naming the file in its folder (fsync of the folder)
};

// Puts the contents of the file at `path` on disk.
std::error_code syncFileData(const QString& path);
// Puts the entry naming `path` in its folder on disk: a file just made, linked or
// renamed there keeps its name through a power cut.
std::error_code syncFolderEntry(const QString& path);
// Moves the finished file `from` to `to` on the same file system (or leaves a file
// written in place, `from` equal to `to`, where it is) so that `to` is on disk whole: the
// contents before the rename, the folder's entry after it. An error means the file is
// still at `from`. When only the folder's entry cannot be synced (a failing disk, a file
// system that cannot sync folders) the file is whole at `to` and only its name's surviving
// a power cut is in doubt: that is logged as a warning and answered as done, so that no
// caller undoes a finished recording or export over it.
std::error_code renameDurably(const QString& from, const QString& to);

// Starts putting a file on disk while it is still being written, without waiting for the
// disk, so that the sync finishing it finds little left to write: a large file's sync then
// costs the last few megabytes, not the whole file. Does nothing where the system cannot.
// Used by one thread at a time.
class WriteBehind {
 public:
  explicit WriteBehind(const QString& path);
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Told the length written so far: starts writing out what was added since, once it is
  // a few megabytes.
  void grewTo(std::int64_t length);

 private:
  int file_ = -1;
  std::int64_t started_ = 0;
};

// Told of each step done, on the thread that did it, once it is done; for tests. The
// observer must be safe to call from any thread. Null removes it.
using FileSyncObserver = std::function<void(FileSyncStep step, const QString& path)>;
void setFileSyncObserver(FileSyncObserver observer);

}  // namespace platform::foundation
