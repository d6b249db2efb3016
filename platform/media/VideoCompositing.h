#pragma once

#include "platform/media/PixelBuffer.h"

#include <memory>

namespace platform::media {

class AsynchronousVideoCompositionRequest;
class VideoCompositionRenderContext;

// The pixel format a compositor takes its source frames in, or gives its output in.
struct PixelBufferAttributes {
  PixelFormat pixelFormat = PixelFormat::BGRA32;
  // Sources only: frames larger than the render size may arrive scaled down to the
  // most of them the output can show (see VideoFrameDecoder::open), so a reduced
  // preview never decodes or converts pixels it would throw away. Only for
  // compositors that show each source picture whole, fitted into the output,
  // placing it by its extent rather than by its size in the track.
  bool fitsRenderSize = false;
  // Sources only, for compositors that scale each source picture over the whole
  // output with the bicubic filter and nothing else: a video-range picture of the
  // render size's shape arrives at that size, decoded and scaled in one pass. The
  // pixels are the compositor's own; the full-size copy is never made.
  bool scaledToRenderSize = false;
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
