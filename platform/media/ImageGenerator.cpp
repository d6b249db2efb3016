#include "platform/media/ImageGenerator.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"

#include <QFileInfo>

extern "C" {
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

namespace {

using ScalerPtr = std::unique_ptr<SwsContext, ffmpeg::Releaser<sws_freeContext>>;

int64_t startOf(const AVFrame& frame) { return frame.best_effort_timestamp; }

}  // namespace

// The file opened a second time for decoding one of its video streams.
class ImageGenerator::Decoder {
 public:
  // Null with `error` filled when the stream cannot be decoded at all.
  static std::unique_ptr<Decoder> open(const QString& path, int streamIndex, foundation::Error* error) {
    auto decoder = std::make_unique<Decoder>();
    decoder->streamIndex_ = streamIndex;
    const auto failed = [&](int code) -> std::unique_ptr<Decoder> {
      if (error) {
        *error = mediaError(MediaErrorCode::CannotOpen, QStringLiteral("Cannot decode the video of “%1”: %2")
                                                            .arg(QFileInfo(path).fileName(), ffmpeg::errorText(code)));
      }
      return nullptr;
    };
    AVFormatContext* container = nullptr;
    int result = avformat_open_input(&container, ffmpeg::fileName(path).constData(), nullptr, nullptr);
    decoder->container_.reset(container);
    if (result >= 0) result = avformat_find_stream_info(container, nullptr);
    if (result < 0) return failed(result);
    if (streamIndex < 0 || streamIndex >= static_cast<int>(container->nb_streams))
      return failed(AVERROR_STREAM_NOT_FOUND);
    const AVCodecParameters* parameters = container->streams[streamIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) return failed(AVERROR_DECODER_NOT_FOUND);
    decoder->codec_.reset(avcodec_alloc_context3(codec));
    result = avcodec_parameters_to_context(decoder->codec_.get(), parameters);
    if (result >= 0) result = avcodec_open2(decoder->codec_.get(), codec, nullptr);
    if (result < 0) return failed(result);
    return decoder;
  }

  AVRational timeBase() const { return container_->streams[streamIndex_]->time_base; }

  // The last frame that starts at or before `target` (in the stream's time base);
  // the track's first frame when `target` precedes it; null when nothing decodes.
  ffmpeg::FramePtr frameShownAt(int64_t target) {
    if (av_seek_frame(container_.get(), streamIndex_, target, AVSEEK_FLAG_BACKWARD) < 0) return nullptr;
    avcodec_flush_buffers(codec_.get());
    ffmpeg::FramePtr shown;
    ffmpeg::FramePtr frame(av_frame_alloc());
    ffmpeg::PacketPtr packet(av_packet_alloc());
    bool draining = false;
    for (;;) {
      const int received = avcodec_receive_frame(codec_.get(), frame.get());
      if (received == 0) {
        if (startOf(*frame) != AV_NOPTS_VALUE && startOf(*frame) > target)
          return shown ? std::move(shown) : std::move(frame);
        shown = std::move(frame);
        frame.reset(av_frame_alloc());
        continue;
      }
      if (draining) return shown;
      int read;
      while ((read = av_read_frame(container_.get(), packet.get())) >= 0 && packet->stream_index != streamIndex_) {
        av_packet_unref(packet.get());
      }
      if (read < 0) {
        avcodec_send_packet(codec_.get(), nullptr);
        draining = true;
        continue;
      }
      // A damaged packet is passed over; the frames after the next key frame still decode.
      avcodec_send_packet(codec_.get(), packet.get());
      av_packet_unref(packet.get());
    }
  }

  // The frame at its stored size in Qt's native pixel layout; null when it cannot be converted.
  QImage picture(const AVFrame& frame) {
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height,
                                       static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                       AV_PIX_FMT_RGB32, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                       nullptr, nullptr));
    QImage image(frame.width, frame.height, QImage::Format_ARGB32);
    if (!scaler_ || image.isNull()) return {};
    // The stream's own colour matrix and range, so colours come out as recorded.
    sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(frame.colorspace),
                             frame.color_range == AVCOL_RANGE_JPEG, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                             1 << 16);
    uint8_t* planes[] = {image.bits()};
    const int strides[] = {static_cast<int>(image.bytesPerLine())};
    if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) != frame.height)
      return {};
    return image;
  }

 private:
  ffmpeg::InputContextPtr container_;
  ffmpeg::CodecContextPtr codec_;
  ScalerPtr scaler_;
  int streamIndex_ = 0;
};

ImageGenerator::ImageGenerator(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {}

ImageGenerator::~ImageGenerator() = default;

QImage ImageGenerator::copyImageAtTime(const MediaTime& requestedTime, MediaTime* actualTime,
                                       foundation::Error* error) {
  const QString name = QFileInfo(asset_->path()).fileName();
  const auto failed = [&](MediaErrorCode code, const QString& description) {
    if (error) *error = mediaError(code, description);
    return QImage();
  };
  const std::vector<AssetTrack> video = asset_->tracksWithMediaType(MediaType::Video);
  if (video.empty()) return failed(MediaErrorCode::Unsupported, QStringLiteral("“%1” has no video track.").arg(name));
  const AssetTrack& track = video.front();
  // A track of one frame may have no length; its frame still shows at its start.
  if (!requestedTime.isNumeric() || (requestedTime > track.timeRange.start && requestedTime >= track.timeRange.end())) {
    return failed(MediaErrorCode::DecodeFailed,
                  QStringLiteral("The video of “%1” has no frame at %2 s.").arg(name).arg(requestedTime.seconds()));
  }
  if (!decoder_) decoder_ = Decoder::open(asset_->path(), track.trackId - 1, error);
  if (!decoder_) return {};

  const AVRational timeBase = decoder_->timeBase();
  const int64_t target =
      av_rescale_q_rnd(requestedTime.value(), AVRational{1, requestedTime.timescale()}, timeBase, AV_ROUND_NEAR_INF);
  const ffmpeg::FramePtr frame = decoder_->frameShownAt(target);
  QImage picture = frame ? decoder_->picture(*frame) : QImage();
  if (picture.isNull()) {
    return failed(
        MediaErrorCode::DecodeFailed,
        QStringLiteral("The frame of “%1” at %2 s cannot be decoded.").arg(name).arg(requestedTime.seconds()));
  }
  if (actualTime) {
    *actualTime = startOf(*frame) == AV_NOPTS_VALUE ? MediaTime::invalid()
                                                    : MediaTime(startOf(*frame) * timeBase.num, timeBase.den);
  }
  if (appliesPreferredTrackTransform_ && !track.preferredTransform.isIdentity()) {
    picture = picture.transformed(track.preferredTransform);
  }
  return picture;
}

}  // namespace platform::media