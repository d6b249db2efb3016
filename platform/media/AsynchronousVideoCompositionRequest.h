#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/VideoCompositionInstruction.h"
#include "platform/media/VideoCompositionRenderContext.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform::media {

// One output frame for a compositor to compose: the instruction in force at
// the composition time, the source frames of the instruction's tracks at that
// time, and the render context whose pool gives the output buffer.
//
// The compositor finishes the request exactly once, on any thread, with
// finishWithComposedVideoFrame, finishWithError or finishCancelledRequest;
// later calls are ignored. A request destroyed unfinished finishes as failed,
// so whoever waits for it never hangs. The getters are safe from any thread.
class AsynchronousVideoCompositionRequest {
 public:
  enum class Outcome { Composed, Failed, Cancelled };
  struct Result {
    Outcome outcome = Outcome::Failed;
    std::shared_ptr<PixelBuffer> frame;  // the composed frame; null unless Composed
    foundation::Error error;             // Failed only; may be empty when the compositor gave none
  };
  // Called once with the result, on the thread that finished the request.
  using Completion = std::function<void(Result)>;

  // `sourceFrames` maps track ids to their frame at `compositionTime`; a track
  // without a frame there is left out.
  AsynchronousVideoCompositionRequest(std::shared_ptr<VideoCompositionRenderContext> renderContext,
                                      MediaTime compositionTime,
                                      std::shared_ptr<VideoCompositionInstruction> instruction,
                                      std::map<int, std::shared_ptr<PixelBuffer>> sourceFrames, Completion completion);
  ~AsynchronousVideoCompositionRequest();
  AsynchronousVideoCompositionRequest(const AsynchronousVideoCompositionRequest&) = delete;
  AsynchronousVideoCompositionRequest& operator=(const AsynchronousVideoCompositionRequest&) = delete;

  VideoCompositionRenderContext& renderContext() const { return *renderContext_; }
  // Where on the composition's timeline the frame is shown.
  const MediaTime& compositionTime() const { return compositionTime_; }
  // Never null; cast it to the compositor's own instruction type.
  const std::shared_ptr<VideoCompositionInstruction>& videoCompositionInstruction() const { return instruction_; }
  // The instruction's required tracks, in its order.
  std::vector<int> sourceTrackIDs() const { return instruction_->requiredSourceTrackIDs(); }
  // The track's frame at the composition time, in the compositor's source
  // format; null when the track has no frame there (an empty range, before its
  // first or after its last segment) or is not one of the instruction's tracks.
  // The frame is shared with the reader: read it, never draw into it.
  std::shared_ptr<PixelBuffer> sourceFrameByTrackID(int trackID) const;

  // `frame` should come from the render context; a null frame finishes as failed.
  void finishWithComposedVideoFrame(std::shared_ptr<PixelBuffer> frame);
  void finishWithError(const foundation::Error& error);
  void finishCancelledRequest();

 private:
  void finish(Result result);

  std::shared_ptr<VideoCompositionRenderContext> renderContext_;
  MediaTime compositionTime_;
  std::shared_ptr<VideoCompositionInstruction> instruction_;
  std::map<int, std::shared_ptr<PixelBuffer>> sourceFrames_;
  Completion completion_;
  std::atomic<bool> finished_ = false;
};

}  // namespace platform::media
