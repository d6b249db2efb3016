/*
 * Separates composing pictures from showing them with a bounded queue. The thread started in the
 * constructor runs `read`, which fills `frames_`, while `frameAt` drops stale frames on the
 * caller's side and so makes room for more. `mutex_` guards the queue, `finished_` and `reader_`,
 * and `changed_` signals both room and arrival. The destructor sets `cancelled_`, cancels the
 * reader, wakes the waits and joins, so the thread never outlives the members it uses.
 */
#include "platform/media/PlayerVideoRenderer.h"

#include "platform/media/Composition.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/Logging.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/VideoCompositionReader.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cmath>

namespace platform::media {

namespace {

constexpr std::size_t framesAhead = 4;
// A driven clock waits for decoding, but never forever.
constexpr auto longestWait = std::chrono::seconds(10);

// An upright copy of a composed frame, whatever its pixel layout.
QImage imageOf(PixelBuffer& buffer) {
  PixelBuffer::ScopedLock lock(buffer, PixelBuffer::LockMode::ReadOnly);
  QImage image(buffer.size(), QImage::Format_ARGB32_Premultiplied);
  if (buffer.pixelFormat() == PixelFormat::BGRA32) {
    for (int y = 0; y < buffer.height(); ++y) {
      // Copied row by row, since the strides of the buffer and the image may differ.
      std::copy_n(buffer.constBaseAddress() + y * buffer.bytesPerRow(), std::size_t(buffer.width()) * 4,
                  image.scanLine(y));
    }
    return image;
  }
  const AVPixelFormat source = buffer.pixelFormat() == PixelFormat::ARGB32 ? AV_PIX_FMT_ARGB : AV_PIX_FMT_NV12;
  const std::unique_ptr<SwsContext, ffmpeg::Releaser<sws_freeContext>> converter(
      sws_getContext(buffer.width(), buffer.height(), source, buffer.width(), buffer.height(), AV_PIX_FMT_BGRA,
                     SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!converter) return {};
  if (source == AV_PIX_FMT_NV12) {
    // Video-range BT.709 comes in and full-range RGB goes out; 1 << 16 is 1.0 in fixed point, so
    // contrast and saturation stay unchanged.
    sws_setColorspaceDetails(converter.get(), sws_getCoefficients(SWS_CS_ITU709), 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  }
  const uint8_t* planes[2] = {buffer.constBaseAddress(0), buffer.constBaseAddress(1)};
  const int strides[2] = {static_cast<int>(buffer.bytesPerRow(0)),
                          buffer.planeCount() > 1 ? static_cast<int>(buffer.bytesPerRow(1)) : 0};
  uint8_t* out[1] = {image.bits()};
  const int outStride[1] = {static_cast<int>(image.bytesPerLine())};
  sws_scale(converter.get(), planes, strides, 0, buffer.height(), out, outStride);
  return image;
}

}  // namespace

std::shared_ptr<const VideoComposition> Player::VideoRenderer::plainVideoComposition(const Composition& composition) {
  const auto tracks = composition.tracksWithMediaType(MediaType::Video);
  if (tracks.empty()) return nullptr;
  const auto& track = *tracks.front();
  // The transform may turn or shift the picture, so the size is that of the mapped bounding box:
  // 1920 x 1080 turned by 90 degrees gives 1080 x 1920.
  const QRectF upright = track.preferredTransform().mapRect(QRectF(QPointF(0, 0), track.naturalSize()));
  const QSize size(std::max(1, static_cast<int>(std::lround(upright.width()))),
                   std::max(1, static_cast<int>(std::lround(upright.height()))));
  const double rate = track.nominalFrameRate() > 0 ? track.nominalFrameRate() : 30.0;
  return VideoComposition::showingTrack(track, composition.duration(), rate, size);
}

Player::VideoRenderer::VideoRenderer(std::shared_ptr<const Composition> composition,
                                     std::shared_ptr<const VideoComposition> videoComposition, const MediaTime& start,
                                     bool loops)
    : composition_(std::move(composition)),
      videoComposition_(std::move(videoComposition)),
      start_(start),
      loops_(loops) {
  // Started last, since `read` uses the other members at once.
  thread_ = std::thread([this] { read(); });
}

Player::VideoRenderer::~VideoRenderer() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    // Done under the lock, so `read` either sees `cancelled_` before it publishes a reader or has
    // published one that is cancelled here.
    if (reader_) reader_->cancelReading();
  }
  changed_.notify_all();
  thread_.join();
}

void Player::VideoRenderer::read() {
  const MediaTime step = videoComposition_->frameDuration;
  const MediaTime duration = composition_->duration();
  // Frames fall on the composition's grid: the one showing at `start_` comes first.
  const double stepSeconds = step.seconds();
  // The small addition keeps a start on the grid from slipping back a frame: with steps of 1/30 s,
  // 0.1 s might divide to just under 3 and would otherwise begin at frame 2.
  const auto firstIndex = static_cast<int64_t>(std::floor(start_.seconds() / stepSeconds + 1e-9));
  MediaTime from(firstIndex * step.value(), step.timescale());
  MediaTime offset = MediaTime::zero();
  while (!cancelled_) {
    foundation::Error error;
    std::shared_ptr<VideoCompositionReader> reader =
        VideoCompositionReader::create(composition_, videoComposition_, {from, duration - from}, &error);
    if (!reader) {
      qCWarning(lcPlayer) << "The player cannot compose the item's pictures:" << error.description();
      break;
    }
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) break;
      reader_ = reader;
    }
    reader->startReading();
    while (auto sample = reader->copyNextSampleBuffer()) {
      // Converted before the lock is taken, so a slow conversion does not hold up `frameAt`.
      Frame frame{imageOf(*sample->pixelBuffer), sample->presentationTime + offset};
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return cancelled_ || frames_.size() < framesAhead; });
      if (cancelled_) return;
      frames_.push_back(std::move(frame));
      changed_.notify_all();
    }
    if (reader->status() == VideoCompositionReader::Status::Failed)
      qCWarning(lcPlayer) << "The player stopped composing pictures:" << reader->error().description();
    // Only a pass that ran to its end is repeated; a failed one ends the reading.
    if (!loops_ || reader->status() != VideoCompositionReader::Status::Completed) break;
    // With a duration of 10 s, the second pass queues its frame at 0.5 s as 10.5 s, so times keep
    // rising across the wrap.
    offset = offset + duration;
    from = MediaTime::zero();
  }
  std::lock_guard lock(mutex_);
  // Releases a waiting `frameAt` at once, as no further frame will come.
  finished_ = true;
  changed_.notify_all();
}

std::optional<Player::VideoRenderer::Frame> Player::VideoRenderer::frameAt(const MediaTime& time, bool wait) {
  std::unique_lock lock(mutex_);
  // Once two frames are queued after popping the stale ones, the second lies past `time`.
  const auto known = [&] { return finished_ || frames_.size() >= 2; };
  for (;;) {
    // With frames at 0, 1 and 2 s and `time` at 1.5 s, the first goes and the one at 1 s stays in
    // front. The last queued frame is kept however old it is. Popped frames are gone, so an
    // earlier `time` cannot bring them back.
    while (frames_.size() >= 2 && frames_[1].time <= time) {
      frames_.pop_front();
      changed_.notify_all();
    }
    if (!wait || known()) break;
    // New arrivals may be stale too, so the loop pops again after a successful wait; after a
    // timeout the answer is whatever is queued.
    if (!changed_.wait_for(lock, longestWait, known)) break;
  }
  if (frames_.empty()) return std::nullopt;
  return frames_.front();
}

bool Player::VideoRenderer::hasFrame() const {
  std::lock_guard lock(mutex_);
  return !frames_.empty();
}

}  // namespace platform::media
