#include "platform/media/StreamingSegmentDecoder.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"

#include <algorithm>
#include <cstring>

namespace platform::media {

namespace {

constexpr int ioBufferBytes = 64 * 1024;

// FFmpeg reads the segment's bytes through these, as it would read a file.
struct MemorySource {
  const QByteArray& bytes;
  qint64 position = 0;
};

int readMemory(void* opaque, uint8_t* buffer, int size) {
  auto& source = *static_cast<MemorySource*>(opaque);
  const qint64 count = std::min<qint64>(size, source.bytes.size() - source.position);
  if (count <= 0) return AVERROR_EOF;
  std::memcpy(buffer, source.bytes.constData() + source.position, static_cast<size_t>(count));
  source.position += count;
  return static_cast<int>(count);
}

int64_t seekMemory(void* opaque, int64_t offset, int whence) {
  auto& source = *static_cast<MemorySource*>(opaque);
  if (whence & AVSEEK_SIZE) return source.bytes.size();
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = source.position;
      break;
    case SEEK_END:
      base = source.bytes.size();
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (base + offset < 0 || base + offset > source.bytes.size()) return AVERROR(EINVAL);
  source.position = base + offset;
  return source.position;
}

struct IoContextReleaser {
  void operator()(AVIOContext* context) const {
    av_freep(&context->buffer);
    avio_context_free(&context);
  }
};
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextReleaser>;

// One decoding pass over one segment.
class SegmentDecoding {
 public:
  SegmentDecoding(const QByteArray& bytes, double sampleRate, int channelCount)
      : source_{bytes},
        output_(std::make_shared<DecodedSegment>()),
        layout_(ffmpeg::layoutForChannelCount(channelCount)) {
    output_->channelCount = channelCount;
    output_->sampleRate = sampleRate;
  }
  ~SegmentDecoding() { av_channel_layout_uninit(&layout_); }

  std::shared_ptr<DecodedSegment> run(foundation::Error* error) {
    if (!open()) return fail(error, MediaErrorCode::CannotOpen, QStringLiteral("The segment holds no readable audio"));
    ffmpeg::PacketPtr packet(av_packet_alloc());
    while (av_read_frame(container_.get(), packet.get()) >= 0) {
      const bool ours = packet->stream_index == streamIndex_;
      const int sent = ours ? avcodec_send_packet(codec_.get(), packet.get()) : 0;
      av_packet_unref(packet.get());
      if (sent < 0 && sent != AVERROR_INVALIDDATA) {
        return fail(error, MediaErrorCode::DecodeFailed, ffmpeg::errorText(sent));
      }
      if (ours && !drainDecoder()) return fail(error, MediaErrorCode::DecodeFailed, QStringLiteral("Decoding failed"));
    }
    avcodec_send_packet(codec_.get(), nullptr);
    if (!drainDecoder() || (resampler_ && !convert(nullptr, 0))) {
      return fail(error, MediaErrorCode::DecodeFailed, QStringLiteral("Decoding failed"));
    }
    if (output_->samples.empty())
      return fail(error, MediaErrorCode::NoAudioTrack, QStringLiteral("The segment is silent"));
    return output_;
  }

 private:
  std::shared_ptr<DecodedSegment> fail(foundation::Error* error, MediaErrorCode code, const QString& description) {
    if (error) *error = mediaError(code, description);
    return nullptr;
  }

  bool open() {
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferBytes));
    io_.reset(avio_alloc_context(buffer, ioBufferBytes, 0, &source_, readMemory, nullptr, seekMemory));
    if (!io_) {
      av_free(buffer);
      return false;
    }
    AVFormatContext* container = avformat_alloc_context();
    container->pb = io_.get();
    if (avformat_open_input(&container, nullptr, nullptr, nullptr) < 0) return false;
    container_.reset(container);
    if (avformat_find_stream_info(container, nullptr) < 0) return false;
    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(container, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex_ < 0 || !codec) return false;
    codec_.reset(avcodec_alloc_context3(codec));
    return codec_ && avcodec_parameters_to_context(codec_.get(), container->streams[streamIndex_]->codecpar) >= 0 &&
           avcodec_open2(codec_.get(), codec, nullptr) >= 0;
  }

  bool drainDecoder() {
    ffmpeg::FramePtr frame(av_frame_alloc());
    for (;;) {
      const int received = avcodec_receive_frame(codec_.get(), frame.get());
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (received < 0) return false;
      if (!resampler_ && !openResampler(*frame)) return false;
      if (!convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples)) return false;
    }
  }

  bool openResampler(const AVFrame& frame) {
    const ffmpeg::StreamShape output{&layout_, AV_SAMPLE_FMT_S16, ffmpeg::integerRate(output_->sampleRate)};
    const ffmpeg::StreamShape input{&frame.ch_layout, static_cast<AVSampleFormat>(frame.format), frame.sample_rate};
    return ffmpeg::setUpResampler(resampler_, output, input) >= 0;
  }

  // Appends the converted frames of `input` (null: what the resampler still holds).
  bool convert(const uint8_t** input, int frames) {
    const int capacity = swr_get_out_samples(resampler_.get(), frames);
    if (capacity < 0) return false;
    auto& samples = output_->samples;
    const size_t start = samples.size();
    samples.resize(start + static_cast<size_t>(capacity) * output_->channelCount);
    uint8_t* destination = reinterpret_cast<uint8_t*>(samples.data() + start);
    const int converted = swr_convert(resampler_.get(), &destination, capacity, input, frames);
    samples.resize(start + static_cast<size_t>(std::max(converted, 0)) * output_->channelCount);
    return converted >= 0;
  }

  MemorySource source_;
  std::shared_ptr<DecodedSegment> output_;
  AVChannelLayout layout_;
  IoContextPtr io_;
  ffmpeg::InputContextPtr container_;
  ffmpeg::CodecContextPtr codec_;
  ffmpeg::ResamplerPtr resampler_;
  int streamIndex_ = -1;
};

}  // namespace

std::shared_ptr<DecodedSegment> StreamingSegmentDecoder::decode(const QByteArray& bytes, double sampleRate,
                                                                int channelCount, foundation::Error* error) {
  return SegmentDecoding(bytes, sampleRate, channelCount).run(error);
}

}  // namespace platform::media
