#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/BoundedQueue.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/VideoFrameDecoder.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::media {

class VideoCompositing;
class VideoCompositionRenderContext;

// One composed video frame and where it shows on the composition's timeline.
struct VideoSample {
  std::shared_ptr<PixelBuffer> pixelBuffer;  // the reader's consumer owns it and may draw into it
  MediaTime presentationTime;
};

// Reads the composed frames of a composition's video tracks over a time range,
// one every frame duration of the video composition. Decoding runs on one
// thread of the reader, composing on another (feeding the compositor's requests
// and waiting for them), and the caller takes the frames: bounded queues
// between them keep memory the same however long the composition.
class VideoCompositionReader {
 public:
  enum class Status { Unknown, Reading, Completed, Failed, Cancelled };

  // The frames of `timeRange` (cut to the composition's length; a duration of
  // positive infinity reads to the end). Null with `error` filled when the
  // video composition has no valid render size or frame duration.
  static std::unique_ptr<VideoCompositionReader> create(std::shared_ptr<const Composition> composition,
                                                        std::shared_ptr<const VideoComposition> videoComposition,
                                                        const MediaTimeRange& timeRange, foundation::Error* error);
  ~VideoCompositionReader();
  VideoCompositionReader(const VideoCompositionReader&) = delete;
  VideoCompositionReader& operator=(const VideoCompositionReader&) = delete;

  // The span actually read.
  const MediaTimeRange& timeRange() const { return timeRange_; }
  // The compositor of this reader, made from the video composition.
  VideoCompositing& compositor() const { return *compositor_; }

  // Whether the reader decodes and composes the next frame while the caller is still at
  // work on the one before, as it does by default. Without, each stage starts on a frame
  // only once the stage after it asks for one: where the stages cannot overlap, on one
  // core, that holds one set of source frames and one composed frame instead of two of
  // each. Before `startReading`.
  void setReadsAhead(bool readsAhead);
  // How many threads each source's decoder runs on; several unless told. Before `startReading`.
  void setDecoderThreads(VideoFrameDecoder::Threads threads);
  void startReading();
  // The next frame in presentation order, waiting for it; nothing once the
  // range is read, the reading failed or was cancelled (see `status`).
  std::optional<VideoSample> copyNextSampleBuffer();
  // Stops both threads and the compositor's pending requests; callable from any thread.
  void cancelReading();

  Status status() const { return status_; }
  foundation::Error error() const;

 private:
  struct SourceFrames;
  class SourceDecoders;

  VideoCompositionReader(std::shared_ptr<const Composition> composition,
                         std::shared_ptr<const VideoComposition> videoComposition, const MediaTimeRange& timeRange);
  void decodeAll();
  void composeAll();
  // Composes one frame, waiting for the compositor; nothing when it did not compose it.
  std::optional<VideoSample> compose(SourceFrames& frames);
  void fail(const foundation::Error& error);
  void joinThreads();

  std::shared_ptr<const Composition> composition_;
  std::shared_ptr<const VideoComposition> videoComposition_;
  MediaTimeRange timeRange_;
  std::shared_ptr<VideoCompositing> compositor_;
  std::shared_ptr<VideoCompositionRenderContext> renderContext_;  // made on the composing thread
  std::unique_ptr<SourceDecoders> decoders_;
  std::unique_ptr<BoundedQueue<SourceFrames>> sourceQueue_;
  BoundedQueue<VideoSample> composedQueue_;
  std::thread decodeThread_;
  std::thread composeThread_;
  std::atomic<Status> status_ = Status::Unknown;
  std::atomic<bool> cancelled_ = false;
  mutable std::mutex errorMutex_;
  foundation::Error error_;
};

}  // namespace platform::media
