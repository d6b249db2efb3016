#pragma once

// Probing a container's streams, once per file: part of this folder's FFmpeg helpers, not
// of its interface.

#include "platform/media/FfmpegSupport.h"

#include <QString>

namespace platform::media::ffmpeg {

// avformat_find_stream_info on `container`, just opened from `path` with the streams to
// pass over already marked discarded. Probing decodes the first frames of every stream,
// tens of milliseconds for a large picture, and one accept opens the same few movies a
// dozen times: so a QuickTime or MPEG-4 file probed before, unchanged since (the same
// file, size and modification and change times), gets what that probe found, stream for
// stream, without decoding. Returns FFmpeg's result code. Thread-safe.
int findStreamInfo(AVFormatContext* container, const QString& path);

}  // namespace platform::media::ffmpeg
