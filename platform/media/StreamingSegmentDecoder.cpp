/*
 * Turns a stream's compressed segments, one call at a time, into interleaved 16-bit samples while
 * carrying codec and resampler state across calls. Each call takes the lock and hands the bytes to
 * the kept Stream, which reads packets through a SegmentReader, feeds them to the codec and
 * appends the resampled frames to the segment being built. Sound the codec or resampler still
 * holds when a segment ends comes out at the start of the next one's output. After a failure or
 * the last segment the whole Stream is dropped, so the next call starts fresh.
 */
#include "platform/media/StreamingSegmentDecoder.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::media {

namespace {

constexpr int ioBufferBytes = 64 * 1024;

// FFmpeg reads the segment's bytes through these, as it would read a file.
struct MemorySource {
  // Only a reference, so the caller's bytes must outlive the reader; decode keeps its reader
  // within one call for that reason.
  const QByteArray& bytes;
  qint64 position = 0;
};

int readMemory(void* opaque, uint8_t* buffer, int size) {
  auto& source = *static_cast<MemorySource*>(opaque);
  // With 100 bytes left and a 65536-byte request this copies 100; the next call finds none and
  // reports the end as AVERROR_EOF, since FFmpeg does not take 0 for an end.
  const qint64 count = std::min<qint64>(size, source.bytes.size() - source.position);
  if (count <= 0) return AVERROR_EOF;
  std::memcpy(buffer, source.bytes.constData() + source.position, static_cast<size_t>(count));
  source.position += count;
  return static_cast<int>(count);
}

int64_t seekMemory(void* opaque, int64_t offset, int whence) {
  auto& source = *static_cast<MemorySource*>(opaque);
  // FFmpeg asks for the total size this way, and the position must not move.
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
  // The position stays within 0 and the size. Landing exactly on the size is allowed, and the next
  // read then reports the end.
  if (base + offset < 0 || base + offset > source.bytes.size()) return AVERROR(EINVAL);
  source.position = base + offset;
  return source.position;
}

struct IoContextReleaser {
  void operator()(AVIOContext* context) const {
    // Freed through the context because FFmpeg may have swapped the buffer allocated in open for
    // another, and avio_context_free leaves it alone.
    av_freep(&context->buffer);
    avio_context_free(&context);
  }
};
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextReleaser>;

// One segment's bytes opened as a container, with its best audio stream.
class SegmentReader {
 public:
  explicit SegmentReader(const QByteArray& bytes) : source_{bytes} {}

  bool open() {
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferBytes));
    // FFmpeg keeps the address of source_, so the reader must not be moved once this has run.
    io_.reset(avio_alloc_context(buffer, ioBufferBytes, 0, &source_, readMemory, nullptr, seekMemory));
    if (!io_) {
      av_free(buffer);
      return false;
    }
    AVFormatContext* container = avformat_alloc_context();
    container->pb = io_.get();
    // On failure FFmpeg frees the container itself, so container_ takes ownership only after
    // success. The I/O context stays ours either way.
    if (avformat_open_input(&container, nullptr, nullptr, nullptr) < 0) return false;
    container_.reset(container);
    if (avformat_find_stream_info(container, nullptr) < 0) return false;
    streamIndex_ = av_find_best_stream(container, AVMEDIA_TYPE_AUDIO, -1, -1, &codec_, 0);
    return streamIndex_ >= 0 && codec_;
  }

  const AVCodec* codec() const { return codec_; }
  const AVStream& stream() const { return *container_->streams[streamIndex_]; }
  // The next packet of the audio stream; false at the end.
  bool readPacket(AVPacket* packet) {
    // On true the packet holds a reference the caller must release before the next call; packets
    // of other streams are released here.
    while (av_read_frame(container_.get(), packet) >= 0) {
      if (packet->stream_index == streamIndex_) return true;
      av_packet_unref(packet);
    }
    return false;
  }

 private:
  // The order of these three matters: they are destroyed from the last up, so the container goes
  // before the I/O context it reads through, and that before its source.
  MemorySource source_;
  IoContextPtr io_;
  ffmpeg::InputContextPtr container_;
  const AVCodec* codec_ = nullptr;
  int streamIndex_ = -1;
};

using ParametersPtr = std::unique_ptr<AVCodecParameters, ffmpeg::Releaser<avcodec_parameters_free>>;

// Whether a decoder opened for `a` decodes `b` as the same stream.
bool sameCodecParameters(const AVCodecParameters& a, const AVCodecParameters& b) {
  // The extradata carries the codec's setup, so a change there needs a new decoder even at the
  // same rate and layout. The size test keeps memcmp away from null pointers.
  return a.codec_id == b.codec_id && a.sample_rate == b.sample_rate &&
         av_channel_layout_compare(&a.ch_layout, &b.ch_layout) == 0 && a.extradata_size == b.extradata_size &&
         (a.extradata_size == 0 || std::memcmp(a.extradata, b.extradata, static_cast<size_t>(a.extradata_size)) == 0);
}

bool acceptableRate(int rate) {
  return rate >= StreamingSegmentDecoder::lowestSampleRate && rate <= StreamingSegmentDecoder::highestSampleRate;
}

bool sameShape(const AVFrame& frame, const AVChannelLayout& layout, int format, int rate) {
  return frame.format == format && frame.sample_rate == rate &&
         av_channel_layout_compare(&frame.ch_layout, &layout) == 0;
}

}  // namespace

// The decoder and resampler of the stream's segments so far.
class StreamingSegmentDecoder::Stream {
 public:
  Stream(double sampleRate, int channelCount)
      : sampleRate_(sampleRate), channelCount_(channelCount), layout_(ffmpeg::layoutForChannelCount(channelCount)) {}
  ~Stream() {
    av_channel_layout_uninit(&layout_);
    av_channel_layout_uninit(&inputLayout_);
  }

  std::shared_ptr<DecodedSegment> decode(const QByteArray& bytes, double announcedSeconds, bool lastOfStream,
                                         foundation::Error* error) {
    // Output and limit are set before anything decodes, because useDecoderFor may flush the
    // previous codec's remaining sound into this segment, where it counts towards the limit.
    output_ = std::make_shared<DecodedSegment>();
    output_->channelCount = channelCount_;
    output_->sampleRate = sampleRate_;
    // A segment announced as 6 seconds may give 13, which at 48000 Hz is 624000 frames.
    frameLimit_ = static_cast<long long>(StreamingSegmentDecoder::allowedSeconds(announcedSeconds) * sampleRate_);
    overLimit_ = false;
    SegmentReader segment(bytes);
    if (!segment.open())
      return fail(error, MediaErrorCode::CannotOpen, QStringLiteral("The segment holds no readable audio"));
    // Zero means the container does not know the rate; drainDecoder checks the rate of each
    // decoded frame anyway.
    const int announcedRate = segment.stream().codecpar->sample_rate;
    if (announcedRate != 0 && !acceptableRate(announcedRate))
      return fail(error, MediaErrorCode::Unsupported, QStringLiteral("The segment's sample rate is not supported"));
    if (!useDecoderFor(segment))
      return fail(error, MediaErrorCode::CannotOpen, QStringLiteral("The segment's audio cannot be decoded"));
    ffmpeg::PacketPtr packet(av_packet_alloc());
    while (segment.readPacket(packet.get())) {
      const int sent = avcodec_send_packet(codec_.get(), packet.get());
      av_packet_unref(packet.get());
      // A damaged packet costs only its own sound. The codec is drained after each packet, so it
      // has room for the next one.
      if (sent < 0 && sent != AVERROR_INVALIDDATA)
        return fail(error, MediaErrorCode::DecodeFailed, ffmpeg::errorText(sent));
      if (!drainDecoder()) return failDecoding(error);
    }
    if (lastOfStream && !finishDecoder()) return failDecoding(error);
    if (output_->samples.empty())
      return fail(error, MediaErrorCode::NoAudioTrack, QStringLiteral("The segment is silent"));
    return std::move(output_);
  }

 private:
  std::shared_ptr<DecodedSegment> fail(foundation::Error* error, MediaErrorCode code, const QString& description) {
    output_.reset();
    if (error) *error = mediaError(code, description);
    return nullptr;
  }
  std::shared_ptr<DecodedSegment> failDecoding(foundation::Error* error) {
    return fail(error, MediaErrorCode::DecodeFailed,
                overLimit_ ? QStringLiteral("The segment holds far more sound than it announced")
                           : QStringLiteral("Decoding failed"));
  }

  // Keeps the decoder when the segment continues its stream, else drains it and opens another.
  bool useDecoderFor(const SegmentReader& segment) {
    const AVCodecParameters& parameters = *segment.stream().codecpar;
    if (codec_ && sameCodecParameters(*parameters_, parameters)) return true;
    // The old codec's tail goes out before the new codec gives anything, which keeps the sound in
    // order.
    if (codec_ && !finishDecoder()) return false;
    parameters_.reset(avcodec_parameters_alloc());
    codec_.reset(avcodec_alloc_context3(segment.codec()));
    // A failure from here on can leave codec_ allocated but unopened; that is never used again,
    // because the null result makes the outer decode drop the Stream.
    if (!parameters_ || !codec_ || avcodec_parameters_copy(parameters_.get(), &parameters) < 0 ||
        avcodec_parameters_to_context(codec_.get(), &parameters) < 0) {
      return false;
    }
    // Packet timestamps count in the stream's time base, and the codec cannot interpret them
    // without that unit.
    codec_->pkt_timebase = segment.stream().time_base;
    return avcodec_open2(codec_.get(), segment.codec(), nullptr) >= 0;
  }

  // Takes out what the decoder and the resampler hold; the next segment opens new ones.
  bool finishDecoder() {
    // A null packet starts the codec's drain, after which it takes no more packets, hence the
    // resets below. The codec is emptied before the resampler because its last frames still pass
    // through it. Without any decoded frame there is no resampler to flush.
    avcodec_send_packet(codec_.get(), nullptr);
    const bool drained = drainDecoder() && (!resampler_ || convert(nullptr, 0));
    codec_.reset();
    resampler_.reset();
    return drained;
  }

  bool drainDecoder() {
    ffmpeg::FramePtr frame(av_frame_alloc());
    for (;;) {
      const int received = avcodec_receive_frame(codec_.get(), frame.get());
      // Both are normal ends: the codec wants another packet, or it has been fully drained.
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (received < 0) return false;
      if (!acceptableRate(frame->sample_rate) || !useResamplerFor(*frame)) return false;
      if (!convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples)) return false;
    }
  }

  // Keeps the resampler while the decoded frames keep their shape, else drains it and opens another.
  bool useResamplerFor(const AVFrame& frame) {
    if (resampler_ && sameShape(frame, inputLayout_, inputFormat_, inputRate_)) return true;
    // Frames held from the old shape must be appended before the input description changes.
    if (resampler_ && !convert(nullptr, 0)) return false;
    av_channel_layout_uninit(&inputLayout_);
    if (av_channel_layout_copy(&inputLayout_, &frame.ch_layout) < 0) return false;
    inputFormat_ = frame.format;
    inputRate_ = frame.sample_rate;
    const ffmpeg::StreamShape output{&layout_, AV_SAMPLE_FMT_S16, ffmpeg::integerRate(sampleRate_)};
    const ffmpeg::StreamShape input{&inputLayout_, static_cast<AVSampleFormat>(inputFormat_), inputRate_};
    return ffmpeg::setUpResampler(resampler_, output, input) >= 0;
  }

  // Appends the converted frames of `input` (null: what the resampler still holds).
  bool convert(const uint8_t** input, int frames) {
    // An upper bound that includes input the resampler still holds, so the limit check below can
    // refuse slightly before the limit is really reached.
    const int capacity = swr_get_out_samples(resampler_.get(), frames);
    if (capacity < 0) return false;
    auto& samples = output_->samples;
    const size_t start = samples.size();
    // Checked before the room is made: the room itself is what must stay bounded.
    if (static_cast<long long>(start) / channelCount_ + capacity > frameLimit_) {
      overLimit_ = true;
      return false;
    }
    // Grown to the bound, then trimmed to what came out: in stereo, 2000 samples with a capacity
    // of 1200 grow to 4400, and 1115 converted frames leave 4230. A failed conversion trims back
    // to 2000.
    samples.resize(start + static_cast<size_t>(capacity) * channelCount_);
    // Taken after the resize, which may move the samples.
    uint8_t* destination = reinterpret_cast<uint8_t*>(samples.data() + start);
    const int converted = swr_convert(resampler_.get(), &destination, capacity, input, frames);
    samples.resize(start + static_cast<size_t>(std::max(converted, 0)) * channelCount_);
    return converted >= 0;
  }

  double sampleRate_;
  int channelCount_;
  AVChannelLayout layout_;
  // A copy of its own, since the segment's parameters go away with its reader while the comparison
  // waits for the next segment.
  ParametersPtr parameters_;
  ffmpeg::CodecContextPtr codec_;
  ffmpeg::ResamplerPtr resampler_;
  AVChannelLayout inputLayout_{};
  int inputFormat_ = -1;
  int inputRate_ = 0;
  std::shared_ptr<DecodedSegment> output_;  // the segment being decoded
  long long frameLimit_ = 0;                // the frames it may give
  bool overLimit_ = false;
};

StreamingSegmentDecoder::StreamingSegmentDecoder(double sampleRate, int channelCount)
    : sampleRate_(sampleRate), channelCount_(channelCount) {}

// Defined here because Stream is complete only in this file.
StreamingSegmentDecoder::~StreamingSegmentDecoder() = default;

// The negated comparison also sends NaN to the longest length, along with zero and negative
// values.
double StreamingSegmentDecoder::allowedSeconds(double announcedSeconds) {
  // Twice the announcement and a second more leaves room for a stream's own
  // rounding and an encoder's priming, and for a decoder's flush at the end.
  if (!(announcedSeconds > 0)) return longestSegmentSeconds;
  // An announcement of 100 seconds would allow 201 and is held to 180; the cap takes over from
  // 89.5 seconds.
  return std::min(2 * announcedSeconds + 1, longestSegmentSeconds);
}

std::shared_ptr<DecodedSegment> StreamingSegmentDecoder::decode(const QByteArray& bytes, double announcedSeconds,
                                                                bool lastOfStream, foundation::Error* error) {
  // Held for the whole decode. It keeps calls apart but does not order them, so the caller must
  // submit segments in stream order.
  const std::lock_guard lock(mutex_);
  std::shared_ptr<DecodedSegment> decoded;
  try {
    if (!stream_) stream_ = std::make_unique<Stream>(sampleRate_, channelCount_);
    decoded = stream_->decode(bytes, announcedSeconds, lastOfStream, error);
  } catch (const std::bad_alloc&) {
    // One segment too large for what memory is left fails alone; the program goes on.
    if (error) *error = mediaError(MediaErrorCode::DecodeFailed, QStringLiteral("The segment does not fit in memory"));
  }
  // After an exception decoded is still null, so a Stream stopped midway is dropped here together
  // with its partial samples.
  if (!decoded || lastOfStream) stream_.reset();
  return decoded;
}

}  // namespace platform::media
