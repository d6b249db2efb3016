/*
 * Carries one compositor request from its inputs to a single outcome. The public finishing calls
 * and the destructor each pass a Result to the private finish, which lets the first one through to
 * the completion and drops the rest. The inputs are set in the constructor and stay unchanged, so
 * lookups take no lock; the atomic flag decides which thread may touch the completion.
 */
#include "platform/media/AsynchronousVideoCompositionRequest.h"

#include "platform/media/MediaError.h"

namespace platform::media {

AsynchronousVideoCompositionRequest::AsynchronousVideoCompositionRequest(
    std::shared_ptr<VideoCompositionRenderContext> renderContext, MediaTime compositionTime,
    std::shared_ptr<VideoCompositionInstruction> instruction, std::map<int, std::shared_ptr<PixelBuffer>> sourceFrames,
    Completion completion)
    : renderContext_(std::move(renderContext)),
      compositionTime_(compositionTime),
      instruction_(std::move(instruction)),
      sourceFrames_(std::move(sourceFrames)),
      completion_(std::move(completion)) {}

AsynchronousVideoCompositionRequest::~AsynchronousVideoCompositionRequest() {
  finish({Outcome::Failed, nullptr,
          mediaError(MediaErrorCode::CompositionFailed, QStringLiteral("The compositor dropped a frame unfinished."))});
}

std::shared_ptr<PixelBuffer> AsynchronousVideoCompositionRequest::sourceFrameByTrackID(int trackID) const {
  const auto found = sourceFrames_.find(trackID);
  return found != sourceFrames_.end() ? found->second : nullptr;
}

void AsynchronousVideoCompositionRequest::finishWithComposedVideoFrame(std::shared_ptr<PixelBuffer> frame) {
  if (!frame) {
    finishWithError(mediaError(MediaErrorCode::CompositionFailed, QStringLiteral("The compositor gave no frame.")));
    return;
  }
  finish({Outcome::Composed, std::move(frame), {}});
}

void AsynchronousVideoCompositionRequest::finishWithError(const foundation::Error& error) {
  finish({Outcome::Failed, nullptr, error});
}

void AsynchronousVideoCompositionRequest::finishCancelledRequest() { finish({Outcome::Cancelled, nullptr, {}}); }

void AsynchronousVideoCompositionRequest::finish(Result result) {
  // The exchange tests and sets in one step, so of two threads finishing at once exactly one reads
  // false and goes on.
  if (finished_.exchange(true)) return;
  // Emptying the member releases the callback's captures once it returns, not when the request
  // dies.
  if (completion_) std::exchange(completion_, nullptr)(std::move(result));
}

}  // namespace platform::media
