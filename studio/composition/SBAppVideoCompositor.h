#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/VideoCompositing.h"
#include "studio/composition/SBYuvRenderer.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <atomic>
#include <memory>
#include <optional>

// What every compositor of the studio shares: all frames of the process are
// composed one after another on one serial rendering queue; cancels finish the
// requests queued before them as cancelled; file renders pause before each draw
// while the application is not active. A concrete compositor supplies only
// `newRenderedPixelBufferForRequest`. Source frames and output are 32-bit BGRA
// unless a subclass says otherwise. The colours of the first source frame the
// compositor sees (sRGB when it carries none) fix its colour space for good, and
// every frame it composes is tagged with it.
// Must be owned by a shared pointer: queued frames keep their compositor alive.
class SBAppVideoCompositor : public platform::media::VideoCompositing,
                             public std::enable_shared_from_this<SBAppVideoCompositor> {
 public:
  using Request = platform::media::AsynchronousVideoCompositionRequest;

  // The process-wide serial queue every compositor composes on.
  static const std::shared_ptr<platform::foundation::DispatchQueue>& renderingQueue();

  platform::media::PixelBufferAttributes sourcePixelBufferAttributes() const override;
  platform::media::PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override;
  // Any thread. The first context whose last instruction asks for backgrounding
  // makes this compositor pause while the application is inactive, for good.
  void renderContextChanged(std::shared_ptr<platform::media::VideoCompositionRenderContext> context) override;
  // Any thread; the request is composed and finished on the rendering queue.
  void startVideoCompositionRequest(std::shared_ptr<Request> request) override;
  // Any thread. Requests queued before the call finish as cancelled; later ones compose.
  void cancelAllPendingVideoCompositionRequests() override;

  bool supportBackgrounding() const { return supportBackgrounding_.load(); }
  // The sRGB colours of a source without its own.
  static const platform::media::ColorAttachments& sRGBColorSpace();

 protected:
  // Composes one frame on the rendering queue: the output buffer, or null with
  // `error` set (or left empty) when nothing could be composed.
  virtual std::shared_ptr<platform::media::PixelBuffer> newRenderedPixelBufferForRequest(
      Request& request, platform::foundation::Error& error);

  // Call before each draw into an output buffer: blocks while a backgrounding
  // compositor's application is inactive.
  void waitUntilApplicationActive() const;
  SBYuvRenderer& yuvRenderer() { return yuvRenderer_; }
  // Whether a take's captured-frame meta can place it; logs why not. A take whose meta
  // cannot is left out of the frame.
  static bool canPlaceTake(const SBRecordingMetadata::CapturedFrameMeta& meta, bool withCrop);
  // Every byte 0: transparent black in BGRA. For outputs nothing else will cover.
  static void clearPixelBuffer(platform::media::PixelBuffer& buffer);

 private:
  // Rendering queue only: the first call fixes the colour space from `source`.
  void setColorSpaceFromPixelBuffer(const platform::media::PixelBuffer* source);
  std::optional<platform::media::ColorAttachments> colorSpace_;  // rendering queue only

  std::atomic<bool> shouldCancelAllRequests_ = false;
  std::atomic<bool> supportBackgrounding_ = false;
  SBYuvRenderer yuvRenderer_;  // rendering queue only
};
