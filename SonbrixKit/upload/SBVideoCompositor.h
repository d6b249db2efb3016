#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/VideoCompositing.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// The upload renders' compositor base: frames are composed one after another on
// the compositor's own serial rendering queue; a cancel finishes the requests
// queued before it as cancelled; while the application is inactive a compositor
// whose instruction asks for backgrounding holds its queue. Subclasses draw in
// `newRenderedPixelBufferForRequest`. Sources and output are 32-bit BGRA.
// Owned by a shared pointer: queued frames keep their compositor alive.
class SBVideoCompositor : public platform::media::VideoCompositing,
                          public std::enable_shared_from_this<SBVideoCompositor> {
 public:
  using Request = platform::media::AsynchronousVideoCompositionRequest;

  SBVideoCompositor();

  platform::media::PixelBufferAttributes sourcePixelBufferAttributes() const override;
  platform::media::PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override;
  void renderContextChanged(std::shared_ptr<platform::media::VideoCompositionRenderContext> context) override;
  void startVideoCompositionRequest(std::shared_ptr<Request> request) override;
  void cancelAllPendingVideoCompositionRequests() override;

  bool supportBackgrounding() const { return supportBackgrounding_.load(); }

 protected:
  // The composed frame, or null with `error` set (or left empty).
  virtual std::shared_ptr<platform::media::PixelBuffer> newRenderedPixelBufferForRequest(
      Request& request, platform::foundation::Error& error);
  // Call before drawing: blocks while a backgrounding compositor's application is inactive.
  void waitUntilApplicationActive() const;
  // Rendering queue only: the colours of the first source seen, sRGB when it has none.
  const platform::media::ColorAttachments& colorSpaceFor(const platform::media::PixelBuffer& source);

 private:
  std::shared_ptr<platform::foundation::DispatchQueue> renderingQueue_;
  std::shared_ptr<platform::foundation::DispatchQueue> renderContextQueue_;
  std::mutex contextMutex_;
  std::shared_ptr<platform::media::VideoCompositionRenderContext> renderContext_;
  std::optional<platform::media::ColorAttachments> colorSpace_;  // rendering queue only
  std::atomic<bool> shouldCancelAllRequests_ = false;
  std::atomic<bool> supportBackgrounding_ = false;
};
