#pragma once

#include "platform/media/PixelBuffer.h"
#include "platform/media/VideoFrameDecoder.h"

#include <QSize>

#include <memory>

namespace platform::media {

class AsynchronousVideoCompositionRequest;
class VideoCompositionInstruction;
class VideoCompositionRenderContext;

// The pixel format a compositor takes its source frames in, or gives its output in.
struct PixelBufferAttributes {
  PixelFormat pixelFormat = PixelFormat::BGRA32;
};

// The size a source frame is handed to a compositor at, and the filter that scaled it
// down there; an invalid size hands it over at its stored size.
struct SourceFrameSize {
  QSize size;
  VideoFrameDecoder::Fitting fitting = VideoFrameDecoder::Fitting::Averaged;
};

// A custom video compositor: it turns the source frames of each output frame
// into one composed frame. A reader or player makes one compositor per video
// composition it plays (VideoComposition::customVideoCompositor) and keeps it
// as long as it runs that composition.
//
// Calling order: the two attribute queries before anything else, then
// renderContextChanged before the first request and whenever the context
// changes, then any number of requests and cancels.
//
// Threads: every call comes from the reader's or player's own threads, never
// from the main thread, and may come from different threads over time. The
// compositor may finish a request on any thread, synchronously inside
// startVideoCompositionRequest or later; several requests may be outstanding.
class VideoCompositing {
 public:
  virtual ~VideoCompositing() = default;

  // The format source frames arrive in.
  virtual PixelBufferAttributes sourcePixelBufferAttributes() const = 0;
  // The format of the context's output buffers (and so of the composed frames).
  virtual PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const = 0;
  // The size at which this compositor draws the whole of a frame of `trackID`, stored
  // at `storedSize`, into an output of `renderSize` under `instruction`. A reader hands
  // larger frames over scaled down to it as they leave the decoder, so that it neither
  // converts nor holds pixels the output cannot show; a compositor that answers must
  // therefore place each frame by its extent, never by its size in the file. Asked
  // from the decoding thread while requests run: it must only read. By default frames
  // come at their stored size.
  virtual SourceFrameSize sourceFrameSize(const VideoCompositionInstruction& /*instruction*/, int /*trackID*/,
                                          QSize /*storedSize*/, QSize /*renderSize*/) const {
    return {};
  }

  // The context output buffers now come from; never null. The compositor may keep it.
  virtual void renderContextChanged(std::shared_ptr<VideoCompositionRenderContext> context) = 0;

  // One output frame to compose. The request is the compositor's to keep until
  // it finishes it, exactly once, with a frame, an error or as cancelled. A
  // request dropped unfinished counts as failed.
  virtual void startVideoCompositionRequest(std::shared_ptr<AsynchronousVideoCompositionRequest> request) = 0;

  // Every request started so far should finish soon, as cancelled where it has
  // not been composed yet. Requests started afterwards are composed normally.
  virtual void cancelAllPendingVideoCompositionRequests() {}
};

}  // namespace platform::media
