/*
 * Takes an FFmpeg muxer from allocation to a finished file on disk. The calls build on each other
 * through context_: create allocates it, open gives it a file and writes the header, and finish
 * writes the trailer, closes the file and renames it into place. Failures in these steps are
 * recorded by fail, whose false answer is passed straight on to the caller. Once finished_ is set
 * the ending is over, so a later cancel, such as the destructor's, changes nothing.
 */
#include "platform/media/OutputContainer.h"

#include "platform/foundation/FileSync.h"
#include "platform/foundation/Logging.h"

#include <QFile>
#include <QFileInfo>

namespace platform::media::ffmpeg {

bool OutputContainer::create(const QString& path, const QString& writtenPath, const char* muxer) {
  path_ = path;
  writtenPath_ = writtenPath;
  const int result = avformat_alloc_output_context2(&context_, nullptr, muxer, fileName(writtenPath_).constData());
  if (result < 0) return fail(MediaErrorCode::Unsupported, QStringLiteral("Cannot create the container of"), result);
  return true;
}

bool OutputContainer::open(AVDictionary** options) {
  int result = avio_open(&context_->pb, fileName(writtenPath_).constData(), AVIO_FLAG_WRITE);
  if (result < 0) {
    av_dict_free(options);
    return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot create"), result);
  }
  result = avformat_write_header(context_, options);
  av_dict_free(options);
  if (result < 0) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot write the header of"), result);
  return true;
}

bool OutputContainer::fail(MediaErrorCode code, const QString& what, int result) {
  QString description = QStringLiteral("%1 “%2”").arg(what, QFileInfo(path_).fileName());
  if (result < 0) description += QStringLiteral(": ") + errorText(result);
  error_ = mediaError(code, description + QLatin1Char('.'));
  failed_ = true;
  return false;
}

bool OutputContainer::finish(const std::function<bool()>& flushEncoders) {
  // A repeated call answers the first outcome again and must not go further, because close has
  // already freed context_.
  if (finished_) return !failed_;
  const bool written = [&] {
    if (failed_ || !flushEncoders()) return false;
    int result = av_write_trailer(context_);
    if (result < 0) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot finish"), result);
    // The I/O context remembers a write error, and it has to be read here because avio_closep
    // frees that context.
    if (context_->pb->error < 0)
      return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot write"), context_->pb->error);
    result = avio_closep(&context_->pb);
    if (result < 0) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot close"), result);
    // Whoever stores the path next relies on the file being there whole, power cut or not.
    if (const std::error_code error = foundation::renameDurably(writtenPath_, path_)) {
      // A file written in place has held what was written under its own name all along:
      // a sync that fails puts in doubt only its surviving a power cut, and removing it
      // would lose it for certain.
      if (writtenPath_ == path_) {
        qCWarning(foundation::lcFiles, "%s may not survive a power cut, its contents cannot be synced: %s",
                  qPrintable(path_), error.message().c_str());
        return true;
      }
      return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot put on disk"), AVERROR(error.value()));
    }
    return true;
  }();
  // This must come before finished_ is set: cancel returns at once when it is true, and the
  // unfinished file would stay on disk.
  if (!written) cancel();
  finished_ = true;
  close();
  return written;
}

void OutputContainer::cancel() {
  if (finished_) return;
  finished_ = true;
  // A failure recorded earlier is the cause worth reporting, so cancelling does not replace it.
  if (!failed_) {
    error_ = mediaError(MediaErrorCode::Cancelled,
                        QStringLiteral("Writing “%1” was cancelled.").arg(QFileInfo(path_).fileName()));
    failed_ = true;
  }
  close();
  if (!writtenPath_.isEmpty()) QFile::remove(writtenPath_);
}

void OutputContainer::close() {
  if (!context_) return;
  if (context_->pb) avio_closep(&context_->pb);
  avformat_free_context(context_);
  context_ = nullptr;
}

}  // namespace platform::media::ffmpeg
