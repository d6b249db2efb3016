#include "platform/media/VideoCompositionReader.h"

#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/LayerVideoCompositor.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoCompositing.h"
#include "platform/media/VideoFrameDecoder.h"

#include <future>
#include <map>
#include <tuple>

namespace platform::media {

namespace {
// Frames waiting between the stages. The compositor takes one request at a time and the
// writer one frame: one waiting source set keeps the compositor busy while the next is
// decoded, and one composed frame the writer while the next is composed. Each stage starts
// on its next item only once there is room for it, so no stage holds a finished item
// beside a full queue: more would only hold pictures.
constexpr std::size_t queuedFrames = 1;
}  // namespace

// The source frames of one output frame, on their way from the decoding thread to the composing one.
struct VideoCompositionReader::SourceFrames {
  MediaTime time;
  std::shared_ptr<VideoCompositionInstruction> instruction;
  std::map<int, std::shared_ptr<PixelBuffer>> frames;
};

// One decoder per composition track and source file, so that two tracks
// showing the same file never make each other seek.
class VideoCompositionReader::SourceDecoders {
 public:
  SourceDecoders(const VideoCompositing& compositor, QSize renderSize)
      : compositor_(compositor),
        format_(compositor.sourcePixelBufferAttributes().pixelFormat),
        renderSize_(renderSize) {}

  // For the decoders opened from now on.
  void setThreads(VideoFrameDecoder::Threads threads) { threads_ = threads; }

  // False with `error` filled when the source cannot be decoded; true with a
  // null `frame` where the track shows nothing at `time`. The frame comes at the size
  // the compositor draws it at under `instruction`.
  bool frameAt(const CompositionTrack& track, const MediaTime& time, const VideoCompositionInstruction& instruction,
               std::shared_ptr<PixelBuffer>& frame, foundation::Error& error) {
    frame.reset();
    const CompositionTrackSegment* segment = track.segmentForTrackTime(time);
    if (!segment || segment->isEmpty()) return true;
    auto& decoder = decoders_[{track.trackID(), segment->sourcePath, segment->sourceTrackID}];
    if (!decoder)
      decoder = VideoFrameDecoder::open(segment->sourcePath, segment->sourceTrackID, format_, &error, threads_);
    if (!decoder) return false;
    const SourceFrameSize drawn =
        compositor_.sourceFrameSize(instruction, track.trackID(), decoder->storedSize(), renderSize_);
    decoder->setOutputSize(drawn.size, drawn.fitting);
    frame = decoder->frameAtTime(segment->sourceTimeForTargetTime(time));
    if (!frame) error = decoder->error();
    return frame != nullptr;
  }

 private:
  const VideoCompositing& compositor_;
  PixelFormat format_;
  QSize renderSize_;
  VideoFrameDecoder::Threads threads_ = VideoFrameDecoder::Threads::Several;
  std::map<std::tuple<int, QString, int>, std::unique_ptr<VideoFrameDecoder>> decoders_;
};

std::unique_ptr<VideoCompositionReader> VideoCompositionReader::create(
    std::shared_ptr<const Composition> composition, std::shared_ptr<const VideoComposition> videoComposition,
    const MediaTimeRange& timeRange, foundation::Error* error) {
  const bool valid = composition && videoComposition && videoComposition->renderSize.width() > 0 &&
                     videoComposition->renderSize.height() > 0 && videoComposition->frameDuration.isNumeric() &&
                     videoComposition->frameDuration > MediaTime::zero() && timeRange.start.isNumeric();
  if (!valid) {
    if (error) {
      *error = mediaError(MediaErrorCode::Unsupported,
                          QStringLiteral("The video composition needs a render size, a frame duration and a start."));
    }
    return nullptr;
  }
  return std::unique_ptr<VideoCompositionReader>(
      new VideoCompositionReader(std::move(composition), std::move(videoComposition), timeRange));
}

VideoCompositionReader::VideoCompositionReader(std::shared_ptr<const Composition> composition,
                                               std::shared_ptr<const VideoComposition> videoComposition,
                                               const MediaTimeRange& timeRange)
    : composition_(std::move(composition)),
      videoComposition_(std::move(videoComposition)),
      sourceQueue_(std::make_unique<BoundedQueue<SourceFrames>>(queuedFrames)),
      composedQueue_(queuedFrames) {
  const MediaTime end = std::min(timeRange.end(), composition_->duration());
  timeRange_ = {timeRange.start, std::max(MediaTime::zero(), end - timeRange.start)};
  compositor_ = videoComposition_->customVideoCompositor ? videoComposition_->customVideoCompositor() : nullptr;
  if (!compositor_) compositor_ = std::make_shared<LayerVideoCompositor>();
  decoders_ = std::make_unique<SourceDecoders>(*compositor_, videoComposition_->renderSize);
}

VideoCompositionReader::~VideoCompositionReader() {
  cancelReading();
  joinThreads();
}

void VideoCompositionReader::joinThreads() {
  if (decodeThread_.joinable()) decodeThread_.join();
  if (composeThread_.joinable()) composeThread_.join();
}

foundation::Error VideoCompositionReader::error() const {
  std::lock_guard lock(errorMutex_);
  return error_;
}

void VideoCompositionReader::fail(const foundation::Error& error) {
  {
    std::lock_guard lock(errorMutex_);
    if (status_ != Status::Reading) return;
    error_ = error;
    status_ = Status::Failed;
  }
  sourceQueue_->discard();
  composedQueue_.close();
}

void VideoCompositionReader::setReadsAhead(bool readsAhead) {
  sourceQueue_->setCapacity(readsAhead ? queuedFrames : 0);
  composedQueue_.setCapacity(readsAhead ? queuedFrames : 0);
}

void VideoCompositionReader::setDecoderThreads(VideoFrameDecoder::Threads threads) { decoders_->setThreads(threads); }

void VideoCompositionReader::startReading() {
  if (status_ != Status::Unknown) return;
  status_ = Status::Reading;
  decodeThread_ = std::thread([this] { decodeAll(); });
  composeThread_ = std::thread([this] { composeAll(); });
}

void VideoCompositionReader::cancelReading() {
  if (cancelled_.exchange(true)) return;
  {
    std::lock_guard lock(errorMutex_);
    if (status_ == Status::Reading || status_ == Status::Unknown) status_ = Status::Cancelled;
  }
  sourceQueue_->discard();
  composedQueue_.discard();
  compositor_->cancelAllPendingVideoCompositionRequests();
}

std::optional<VideoSample> VideoCompositionReader::copyNextSampleBuffer() { return composedQueue_.pop(); }

void VideoCompositionReader::decodeAll() {
  const MediaTime& step = videoComposition_->frameDuration;
  const MediaTime end = timeRange_.end();
  for (int64_t index = 0; !cancelled_; ++index) {
    const MediaTime time = timeRange_.start + MediaTime(index * step.value(), step.timescale());
    if (time >= end) break;
    if (!sourceQueue_->waitForRoom()) return;
    SourceFrames job{time, videoComposition_->instructionAtTime(time), {}};
    if (!job.instruction) {
      fail(mediaError(MediaErrorCode::CompositionFailed,
                      QStringLiteral("No instruction of the video composition covers %1 s.").arg(time.seconds())));
      return;
    }
    for (int trackID : job.instruction->requiredSourceTrackIDs()) {
      const auto track = composition_->trackWithTrackID(trackID);
      if (!track) continue;
      std::shared_ptr<PixelBuffer> frame;
      foundation::Error error;
      if (!decoders_->frameAt(*track, time, *job.instruction, frame, error)) {
        fail(error);
        return;
      }
      if (frame) job.frames[trackID] = std::move(frame);
    }
    if (!sourceQueue_->push(std::move(job))) return;
  }
  sourceQueue_->close();
}

void VideoCompositionReader::composeAll() {
  renderContext_ = VideoCompositionRenderContext::create(
      videoComposition_, compositor_->requiredPixelBufferAttributesForRenderContext().pixelFormat);
  if (!renderContext_) {
    fail(mediaError(MediaErrorCode::CompositionFailed, QStringLiteral("No output buffers for the render size.")));
    return;
  }
  compositor_->renderContextChanged(renderContext_);
  for (;;) {
    // Room for the frame first, then its sources: until then they wait in the queue,
    // where the decoder counts them, not in this thread's hands.
    if (!composedQueue_.waitForRoom()) return;
    std::optional<SourceFrames> job = sourceQueue_->pop();
    if (!job) break;
    std::optional<VideoSample> sample = compose(*job);
    if (!sample || !composedQueue_.push(std::move(*sample))) return;
  }
  {
    std::lock_guard lock(errorMutex_);
    if (status_ == Status::Reading) status_ = Status::Completed;
  }
  composedQueue_.close();
}

std::optional<VideoSample> VideoCompositionReader::compose(SourceFrames& frames) {
  // Shared with the completion, which may still be returning from set_value when get() wakes.
  auto finished = std::make_shared<std::promise<AsynchronousVideoCompositionRequest::Result>>();
  auto result = finished->get_future();
  auto request = std::make_shared<AsynchronousVideoCompositionRequest>(
      renderContext_, frames.time, frames.instruction, std::move(frames.frames),
      [finished](AsynchronousVideoCompositionRequest::Result outcome) { finished->set_value(std::move(outcome)); });
  compositor_->startVideoCompositionRequest(std::move(request));
  AsynchronousVideoCompositionRequest::Result outcome = result.get();
  switch (outcome.outcome) {
    case AsynchronousVideoCompositionRequest::Outcome::Composed:
      return VideoSample{std::move(outcome.frame), frames.time};
    case AsynchronousVideoCompositionRequest::Outcome::Cancelled:
      if (!cancelled_) {
        fail(mediaError(MediaErrorCode::Cancelled, QStringLiteral("The compositor cancelled a frame.")));
      }
      return std::nullopt;
    case AsynchronousVideoCompositionRequest::Outcome::Failed:
      fail(outcome.error.domain.isEmpty()
               ? mediaError(MediaErrorCode::CompositionFailed,
                            QStringLiteral("The compositor gave no frame for %1 s.").arg(frames.time.seconds()))
               : outcome.error);
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace platform::media
