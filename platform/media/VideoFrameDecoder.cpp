#include "platform/media/VideoFrameDecoder.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/StreamProbe.h"

#include <QFileInfo>
#include <QThread>

extern "C" {
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform::media {

namespace {

using ScalerPtr = std::unique_ptr<SwsContext, ffmpeg::Releaser<sws_freeContext>>;

// A jump further ahead than this seeks rather than decoding every frame between.
constexpr double seekAheadSeconds = 2.0;
// Frame threads per decoder: several takes decode at once, so each keeps to a few.
constexpr int maximumDecoderThreads = 4;

int64_t startOf(const AVFrame& frame) { return frame.best_effort_timestamp; }

AVPixelFormat videoFrameDecoderFfmpegFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::BGRA32:
      return AV_PIX_FMT_BGRA;
    case PixelFormat::ARGB32:
      return AV_PIX_FMT_ARGB;
    case PixelFormat::YCbCr420BiPlanarVideoRange:
      return AV_PIX_FMT_NV12;
  }
  return AV_PIX_FMT_NONE;
}

class FfmpegVideoFrameDecoder final : public VideoFrameDecoder {
 public:
  bool open(const QString& path, int trackID, PixelFormat format, Threads threads);

  QSize storedSize() const override { return storedSize_; }
  QSize size() const override { return pool_->size(); }
  void setOutputSize(QSize size, Fitting fitting) override;
  std::shared_ptr<PixelBuffer> frameAtTime(const MediaTime& time, MediaTime* frameTime) override;
  const foundation::Error& error() const override { return error_; }

 private:
  bool fail(MediaErrorCode code, const QString& what, int result = 0);
  bool seek(int64_t target);
  // The next frame in presentation order; null at the end of the stream or on an error.
  ffmpeg::FramePtr decodeNext();
  void show(ffmpeg::FramePtr frame);
  std::shared_ptr<PixelBuffer> converted(const AVFrame& frame);

  QString path_;
  PixelFormat format_ = PixelFormat::BGRA32;
  Fitting fitting_ = Fitting::Averaged;
  QSize storedSize_;
  foundation::Error error_;
  ffmpeg::InputContextPtr container_;
  ffmpeg::CodecContextPtr codec_;
  ffmpeg::PacketPtr packet_;
  ScalerPtr scaler_;
  std::shared_ptr<PixelBufferPool> pool_;
  AVStream* stream_ = nullptr;
  // The frame shown at the last time asked: its start, and its decoded picture until it is
  // converted, so that the codec has its picture back for the next frames.
  std::optional<int64_t> currentStart_;
  ffmpeg::FramePtr currentPicture_;
  std::shared_ptr<PixelBuffer> currentBuffer_;
  ffmpeg::FramePtr next_;        // decoded ahead: starts after the last time asked
  bool currentIsFirst_ = false;  // the current frame is the stream's first: earlier times show it too
  bool draining_ = false;
  bool ended_ = false;
};

bool FfmpegVideoFrameDecoder::fail(MediaErrorCode code, const QString& what, int result) {
  QString description = QStringLiteral("%1 “%2”").arg(what, QFileInfo(path_).fileName());
  if (result < 0) description += QStringLiteral(": ") + ffmpeg::errorText(result);
  error_ = mediaError(code, description + QLatin1Char('.'));
  return false;
}

bool FfmpegVideoFrameDecoder::open(const QString& path, int trackID, PixelFormat format, Threads threads) {
  path_ = path;
  format_ = format;
  if (!QFileInfo(path).isFile()) return fail(MediaErrorCode::FileNotFound, QStringLiteral("There is no video file"));
  AVFormatContext* opened = nullptr;
  int result = avformat_open_input(&opened, ffmpeg::fileName(path).constData(), nullptr, nullptr);
  container_.reset(opened);
  if (result >= 0) result = ffmpeg::findStreamInfo(container_.get(), path);
  if (result < 0) return fail(MediaErrorCode::CannotOpen, QStringLiteral("Cannot open the video file"), result);
  const int index = trackID - 1;
  if (index < 0 || index >= static_cast<int>(container_->nb_streams) ||
      container_->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
    return fail(MediaErrorCode::Unsupported, QStringLiteral("There is no such video track in"));
  }
  stream_ = container_->streams[index];
  for (unsigned i = 0; i < container_->nb_streams; ++i) {
    container_->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
  if (!codec) return fail(MediaErrorCode::Unsupported, QStringLiteral("No decoder for the video of"));
  codec_.reset(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(codec_.get(), stream_->codecpar);
  codec_->pkt_timebase = stream_->time_base;
  // The cores this process may run on: on one core more threads only cost memory and switches.
  codec_->thread_count =
      threads == Threads::One ? 1 : std::clamp(QThread::idealThreadCount(), 1, maximumDecoderThreads);
  codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  result = avcodec_open2(codec_.get(), codec, nullptr);
  if (result < 0) return fail(MediaErrorCode::Unsupported, QStringLiteral("Cannot decode the video of"), result);
  storedSize_ = QSize(codec_->width, codec_->height);
  pool_ = PixelBufferPool::create(storedSize_, format);
  if (!pool_) return fail(MediaErrorCode::Unsupported, QStringLiteral("The video has no valid picture size in"));
  packet_.reset(av_packet_alloc());
  return true;
}

std::shared_ptr<PixelBuffer> FfmpegVideoFrameDecoder::frameAtTime(const MediaTime& time, MediaTime* frameTime) {
  if (!time.isNumeric()) {
    fail(MediaErrorCode::DecodeFailed, QStringLiteral("No frame at an unknown time in"));
    return nullptr;
  }
  const int64_t target =
      av_rescale_q_rnd(time.value(), AVRational{1, time.timescale()}, stream_->time_base, AV_ROUND_NEAR_INF);
  const bool behind = currentStart_ && target < *currentStart_ && !currentIsFirst_;
  const bool farAhead =
      currentStart_ && target - (next_ ? startOf(*next_) : *currentStart_) >
                           av_rescale_q(seekAheadSeconds * AV_TIME_BASE, AV_TIME_BASE_Q, stream_->time_base);
  if ((!currentStart_ || behind || farAhead) && !seek(target)) return nullptr;
  // The next frame is decoded only when the time lies past the current frame's start, so a
  // reader asking for each frame at its own start holds no decoded picture between calls.
  while (currentStart_ && *currentStart_ < target) {
    if (!next_) next_ = decodeNext();
    if (!next_ || startOf(*next_) > target) break;
    show(std::move(next_));
  }
  if (!currentStart_) {
    if (error_.domain.isEmpty()) fail(MediaErrorCode::DecodeFailed, QStringLiteral("No frame decodes in"));
    return nullptr;
  }
  if (frameTime) *frameTime = MediaTime(*currentStart_ * stream_->time_base.num, stream_->time_base.den);
  if (!currentBuffer_) {
    currentBuffer_ = converted(*currentPicture_);
    if (currentBuffer_) currentPicture_.reset();
  }
  return currentBuffer_;
}

void FfmpegVideoFrameDecoder::setOutputSize(QSize size, Fitting fitting) {
  const bool scaled =
      size.isValid() && !size.isEmpty() && (fitting == Fitting::Averaged || codec_->color_range != AVCOL_RANGE_JPEG);
  const QSize wanted = scaled ? size.boundedTo(storedSize_) : storedSize_;
  fitting_ = fitting;
  if (wanted == pool_->size()) return;
  pool_ = PixelBufferPool::create(wanted, format_);
  // A picture already let go is decoded again at the new size.
  if (!currentPicture_) currentStart_.reset();
  currentBuffer_.reset();
}

bool FfmpegVideoFrameDecoder::seek(int64_t target) {
  const int result = av_seek_frame(container_.get(), stream_->index, target, AVSEEK_FLAG_BACKWARD);
  if (result < 0) return fail(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot seek in"), result);
  avcodec_flush_buffers(codec_.get());
  currentStart_.reset();
  currentPicture_.reset();
  currentBuffer_.reset();
  next_.reset();
  draining_ = false;
  ended_ = false;
  // The first frame after a seek to the stream's start is the stream's first frame.
  currentIsFirst_ = target <= (stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time);
  while (ffmpeg::FramePtr frame = decodeNext()) {
    if (currentStart_ && startOf(*frame) > target) {
      next_ = std::move(frame);
      break;
    }
    const bool first = !currentStart_ && currentIsFirst_;
    show(std::move(frame));
    currentIsFirst_ = first;
    if (*currentStart_ >= target) break;  // no later frame shows at the target
  }
  return true;
}

void FfmpegVideoFrameDecoder::show(ffmpeg::FramePtr frame) {
  currentStart_ = startOf(*frame);
  currentPicture_ = std::move(frame);
  currentBuffer_.reset();
  currentIsFirst_ = false;
}

ffmpeg::FramePtr FfmpegVideoFrameDecoder::decodeNext() {
  ffmpeg::FramePtr frame(av_frame_alloc());
  while (!ended_) {
    const int received = avcodec_receive_frame(codec_.get(), frame.get());
    if (received == 0) return frame;
    if (received != AVERROR(EAGAIN)) {
      ended_ = true;
      if (received != AVERROR_EOF) fail(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot decode"), received);
      break;
    }
    const int read = av_read_frame(container_.get(), packet_.get());
    if (read < 0) {
      if (!draining_) avcodec_send_packet(codec_.get(), nullptr);
      draining_ = true;
      continue;
    }
    // A damaged packet is passed over; the frames after the next key frame still decode.
    if (packet_->stream_index == stream_->index) avcodec_send_packet(codec_.get(), packet_.get());
    av_packet_unref(packet_.get());
  }
  return nullptr;
}

std::shared_ptr<PixelBuffer> FfmpegVideoFrameDecoder::converted(const AVFrame& frame) {
  auto buffer = pool_->createPixelBuffer();
  if (!buffer || frame.width != storedSize_.width() || frame.height != storedSize_.height()) {
    fail(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot convert a frame of"));
    return nullptr;
  }
  const AVPixelFormat target = videoFrameDecoderFfmpegFormat(format_);
  // Frames fitted to a smaller size are averaged down, which is also the cheapest
  // filter, with the fast rounding: a fifth cheaper, the same bytes when halving
  // and at most 2 levels apart at other scales. Exact fits take the filter and
  // rounding of a bicubic scaling compositor, whose pixels they stand in for.
  const int fittedFlags = fitting_ == Fitting::ExactBicubic ? SWS_BICUBIC : SWS_AREA;
  const int flags = buffer->size() == storedSize_ ? SWS_BICUBIC | SWS_ACCURATE_RND : fittedFlags;
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height,
                                     static_cast<AVPixelFormat>(frame.format), buffer->width(), buffer->height(),
                                     target, flags, nullptr, nullptr, nullptr));
  if (!scaler_) {
    fail(MediaErrorCode::Unsupported, QStringLiteral("Cannot convert the pictures of"));
    return nullptr;
  }
  // The stream's own matrix and range; 4:2:0 output stays in video range, RGB output is full range.
  const bool rgb = format_ != PixelFormat::YCbCr420BiPlanarVideoRange;
  sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(frame.colorspace), frame.color_range == AVCOL_RANGE_JPEG,
                           sws_getCoefficients(rgb ? SWS_CS_DEFAULT : frame.colorspace), rgb, 0, 1 << 16, 1 << 16);
  PixelBuffer::ScopedLock lock(*buffer, PixelBuffer::LockMode::ReadWrite);
  uint8_t* planes[] = {buffer->baseAddress(0), buffer->baseAddress(1)};
  const int strides[] = {static_cast<int>(buffer->bytesPerRow(0)), static_cast<int>(buffer->bytesPerRow(1))};
  sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
  buffer->setColorAttachments(ffmpeg::colorAttachmentsOf(frame));
  return buffer;
}

}  // namespace

QSize VideoFrameDecoder::fittedSize(QSize stored, QSize fitSize) {
  if (!fitSize.isValid() || fitSize.isEmpty() || stored.isEmpty()) return stored;
  const double width = stored.width(), height = stored.height();
  const double upright = std::min(fitSize.width() / width, fitSize.height() / height);
  const double turned = std::min(fitSize.width() / height, fitSize.height() / width);
  const double scale = std::max(upright, turned);
  if (scale >= 1) return stored;
  return QSize(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
}

std::unique_ptr<VideoFrameDecoder> VideoFrameDecoder::open(const QString& path, int trackID, PixelFormat format,
                                                           foundation::Error* error, Threads threads) {
  auto decoder = std::make_unique<FfmpegVideoFrameDecoder>();
  if (!decoder->open(path, trackID, format, threads)) {
    if (error) *error = decoder->error();
    return nullptr;
  }
  return decoder;
}

}  // namespace platform::media
