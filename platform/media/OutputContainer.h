#pragma once

// Shared by the FFmpeg-backed writers of this folder; not part of its interface.

#include "platform/foundation/Error.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"

#include <QString>

#include <functional>

namespace platform::media::ffmpeg {

// The container of a file being written, and how writing it ends. The media is
// written to `writtenPath` (a sibling of the path, or the path itself for files that
// must grow in place) and moved to the path once the trailer is down, so a failed or
// cancelled write leaves nothing at either. The first failure is kept as the error.
// Used by one thread at a time.
class OutputContainer {
 public:
  OutputContainer() = default;
  ~OutputContainer() { cancel(); }
  OutputContainer(const OutputContainer&) = delete;
  OutputContainer& operator=(const OutputContainer&) = delete;

  // Allocates the container for `muxer`; false (see `error`) when FFmpeg has none.
  bool create(const QString& path, const QString& writtenPath, const char* muxer);
  // Opens the written file and writes the header with `options` (consumed).
  bool open(AVDictionary** options);

  AVFormatContext* context() const { return context_; }
  const QString& writtenPath() const { return writtenPath_; }
  bool failed() const { return failed_; }
  bool finished() const { return finished_; }
  const foundation::Error& error() const { return error_; }

  // Records the failure "<what> “<file name>”[: FFmpeg's text]." and answers false.
  bool fail(MediaErrorCode code, const QString& what, int result = 0);
  // Runs `flushEncoders` (false when it failed and recorded why), writes the trailer,
  // closes the file and moves it to the path, on disk: its contents before the move,
  // the folder's entry after it. On any failure the file is removed; a folder that
  // cannot be synced is none, the finished file keeps its name (renameDurably), and
  // neither is a file written in place whose contents cannot be synced: it is kept,
  // the doubt logged.
  bool finish(const std::function<bool()>& flushEncoders);
  // Stops and removes the file; a write that has not failed ends as cancelled.
  void cancel();

 private:
  void close();

  QString path_;
  QString writtenPath_;
  foundation::Error error_;
  bool failed_ = false;
  bool finished_ = false;
  AVFormatContext* context_ = nullptr;
};

}  // namespace platform::media::ffmpeg
