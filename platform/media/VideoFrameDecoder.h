#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"

#include <QSize>
#include <QString>

#include <memory>

namespace platform::media {

// Decodes one video track of a file, frame-exactly, into pixel buffers of one
// format, at the stored size unless asked for a smaller one. Decoding runs on several
// threads inside the codec unless asked for one. Reading forward in time decodes on from where it stands; a
// time earlier than the last one asked, or well ahead of it, seeks. One decoder serves
// one thread at a time.
class VideoFrameDecoder {
 public:
  // How frames are scaled down: averaged, the cheapest filter, for pictures that are
  // drawn smaller anyway; or `ExactBicubic`, the filter and rounding of a bicubic
  // scaling compositor whose pixels the frames stand in for, for video-range pictures
  // only (others keep their size).
  enum class Fitting { Averaged, ExactBicubic };

  // How many threads decode: several for frames read one after another; one for a still,
  // which frame threads would hold back until each of them had decoded a frame of its own.
  enum class Threads { Several, One };

  // Null with `error` filled when the file or track cannot be decoded.
  static std::unique_ptr<VideoFrameDecoder> open(const QString& path, int trackID, PixelFormat format,
                                                 foundation::Error* error, Threads threads = Threads::Several);

  // The size, aspect kept, of a picture of `stored` size scaled down to the largest
  // that fits `fitSize` upright or turned a quarter, whichever is larger: all that a
  // compositor fitting the picture, turned or not, into `fitSize` can show. Smaller
  // pictures keep their size.
  static QSize fittedSize(QSize stored, QSize fitSize);

  virtual ~VideoFrameDecoder() = default;

  // The size of the pictures in the file.
  virtual QSize storedSize() const = 0;
  // The size of the frames handed out.
  virtual QSize size() const = 0;
  // Frames from now on come scaled to `size` by `fitting`, each side no larger than
  // stored; an invalid or empty size gives the stored size.
  virtual void setOutputSize(QSize size, Fitting fitting = Fitting::Averaged) = 0;
  // The frame shown at `time` on the track's timeline: the last frame that
  // starts at or before it (the first frame for earlier times, the last one
  // for later times), with its own start in `frameTime`. The same buffer comes
  // back while the same frame shows; read it, never draw into it. Null with
  // `error()` filled when nothing can be decoded there.
  virtual std::shared_ptr<PixelBuffer> frameAtTime(const MediaTime& time, MediaTime* frameTime = nullptr) = 0;
  virtual const foundation::Error& error() const = 0;
};

}  // namespace platform::media
