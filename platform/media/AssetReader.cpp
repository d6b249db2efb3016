#include "platform/media/AssetReader.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"
#include "platform/media/StreamProbe.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace platform::media {

namespace {

AVSampleFormat packedFormat(SampleFormat format) {
  switch (format) {
    case SampleFormat::Int16:
      return AV_SAMPLE_FMT_S16;
    case SampleFormat::Float64:
      return AV_SAMPLE_FMT_DBL;
    case SampleFormat::Float32:
      break;
  }
  return AV_SAMPLE_FMT_FLT;
}

// The highest rate recorders write. A file that claims more is damaged or hostile: a
// resampler for a rate of millions costs seconds and hundreds of megabytes to set up.
constexpr int highestSourceRate = 768000;

bool isValidSourceRate(int rate) { return rate > 0 && rate <= highestSourceRate; }

// Decodes one audio stream with libavcodec and converts it with libswresample
// into a FIFO of output frames that `read` drains.
class FfmpegAudioReader final : public AssetReader {
 public:
  ~FfmpegAudioReader() override { av_channel_layout_uninit(&inputLayout_); }

  bool open(const QString& path, int trackId, const PcmFormat& output, foundation::Error* error);

  const PcmFormat& format() const override { return format_; }
  long long frameCount() const override { return frameCount_; }
  int read(void* interleaved, int maxFrames) override;
  bool seekToFrame(long long frame) override;
  const foundation::Error& error() const override { return error_; }

 private:
  bool fail(MediaErrorCode code, const QString& description);
  bool failFfmpeg(MediaErrorCode code, const QString& what, int result);
  // Sets every stream but `index` aside; nothing when there is no such stream.
  void discardAllBut(int index);
  // Sets the resampler up for input of this shape (the decoder's at open).
  bool setUpResampler(const AVChannelLayout& layout, AVSampleFormat sampleFormat, int sampleRate);
  // Streams may change their layout or rate from one frame to the next (ADTS AAC,
  // MP3); the resampler follows, after handing on what it holds of the old shape.
  bool followInputShape(const AVFrame* frame);
  // Decodes until more output is queued or the stream has ended; false on an error.
  bool decodeMore();
  bool queueFrame(AVFrame* frame);
  // Converts `frames` input frames (none: drains the resampler) into the FIFO.
  bool convertIntoFifo(const uint8_t** input, int frames);
  bool finishStream();
  size_t bytesPerFrame() const {
    return static_cast<size_t>(format_.channelCount) * av_get_bytes_per_sample(packedFormat(format_.sampleFormat));
  }

  QString path_;
  PcmFormat format_;
  foundation::Error error_;
  ffmpeg::InputContextPtr container_;
  ffmpeg::CodecContextPtr decoder_;
  ffmpeg::ResamplerPtr resampler_;
  ffmpeg::PacketPtr packet_;
  ffmpeg::FramePtr frame_;
  ffmpeg::AudioFifoPtr fifo_;
  AVStream* stream_ = nullptr;
  int sourceRate_ = 0;  // the stream's rate at open, which positions count in
  AVChannelLayout inputLayout_{};
  AVSampleFormat inputFormat_ = AV_SAMPLE_FMT_NONE;
  int inputRate_ = 0;
  int outputRate_ = 0;
  long long frameCount_ = 0;
  // Source position of the next decoded frame, and frames before `skipUntil_` are dropped (after a seek).
  long long sourcePosition_ = 0;
  long long skipUntil_ = 0;
  bool positionFromTimestamp_ = false;
  long long outputPosition_ = 0;  // output frames handed out so far
  long long outputEnd_ = -1;      // known once the source has ended
  bool draining_ = false;
  std::vector<uint8_t> scratch_;
};

bool FfmpegAudioReader::fail(MediaErrorCode code, const QString& description) {
  error_ = mediaError(code, description);
  return false;
}

bool FfmpegAudioReader::failFfmpeg(MediaErrorCode code, const QString& what, int result) {
  return fail(code, QStringLiteral("%1 “%2”: %3").arg(what, QFileInfo(path_).fileName(), ffmpeg::errorText(result)));
}

void FfmpegAudioReader::discardAllBut(int index) {
  if (index < 0 || index >= static_cast<int>(container_->nb_streams)) return;
  for (unsigned i = 0; i < container_->nb_streams; ++i) {
    container_->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
}

bool FfmpegAudioReader::open(const QString& path, int trackId, const PcmFormat& output, foundation::Error* error) {
  path_ = path;
  const bool opened = [&] {
    if (!QFileInfo(path).isFile()) {
      return fail(MediaErrorCode::FileNotFound,
                  QStringLiteral("The audio file “%1” does not exist.").arg(QFileInfo(path).fileName()));
    }
    if (!output.interleaved)
      return fail(MediaErrorCode::Unsupported, QStringLiteral("Readers deliver interleaved PCM only."));
    AVFormatContext* input = nullptr;
    int result = avformat_open_input(&input, ffmpeg::fileName(path).constData(), nullptr, nullptr);
    container_.reset(input);
    if (result < 0) return failFfmpeg(MediaErrorCode::CannotOpen, QStringLiteral("Cannot open the audio file"), result);
    // Probing decodes the first frames of every stream it is not told to pass
    // over: a video's would hold megabytes while a render holds its own pictures.
    const auto chosenStream = [&] {
      return trackId > 0 ? trackId - 1 : av_find_best_stream(container_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    };
    discardAllBut(chosenStream());
    result = ffmpeg::findStreamInfo(container_.get(), path);
    if (result < 0) return failFfmpeg(MediaErrorCode::CannotOpen, QStringLiteral("Cannot read the audio file"), result);

    const int index = chosenStream();
    if (index < 0 || index >= static_cast<int>(container_->nb_streams) ||
        container_->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
      return fail(MediaErrorCode::NoAudioTrack,
                  QStringLiteral("The file “%1” has no such audio track.").arg(QFileInfo(path).fileName()));
    }
    stream_ = container_->streams[index];
    discardAllBut(index);

    const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (!codec) {
      return fail(
          MediaErrorCode::Unsupported,
          QStringLiteral("The audio of “%1” is in a format that cannot be decoded.").arg(QFileInfo(path).fileName()));
    }
    decoder_.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder_.get(), stream_->codecpar);
    decoder_->pkt_timebase = stream_->time_base;
    result = avcodec_open2(decoder_.get(), codec, nullptr);
    if (result < 0)
      return failFfmpeg(MediaErrorCode::Unsupported, QStringLiteral("Cannot decode the audio of"), result);
    if (!isValidSourceRate(decoder_->sample_rate) || decoder_->ch_layout.nb_channels <= 0) {
      return fail(MediaErrorCode::CannotOpen,
                  QStringLiteral("The audio of “%1” has no valid rate or channels.").arg(QFileInfo(path).fileName()));
    }

    if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      // Files that name no speaker positions get the usual ones for their channel count.
      decoder_->ch_layout = ffmpeg::layoutForChannelCount(decoder_->ch_layout.nb_channels);
    }
    sourceRate_ = decoder_->sample_rate;
    format_ = output;
    if (format_.sampleRate <= 0) format_.sampleRate = sourceRate_;
    if (format_.channelCount <= 0) format_.channelCount = decoder_->ch_layout.nb_channels;
    outputRate_ = ffmpeg::integerRate(format_.sampleRate);

    const long long sourceFrames = ffmpeg::streamFrameCount(container_.get(), stream_, sourceRate_);
    frameCount_ = ffmpeg::scaledFrameCount(sourceFrames, sourceRate_, outputRate_);

    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    fifo_.reset(av_audio_fifo_alloc(packedFormat(format_.sampleFormat), format_.channelCount, 4096));
    return setUpResampler(decoder_->ch_layout, decoder_->sample_fmt, sourceRate_);
  }();
  if (!opened && error) *error = error_;
  return opened;
}

bool FfmpegAudioReader::setUpResampler(const AVChannelLayout& layout, AVSampleFormat sampleFormat, int sampleRate) {
  if (&layout != &inputLayout_) {
    av_channel_layout_uninit(&inputLayout_);
    av_channel_layout_copy(&inputLayout_, &layout);
  }
  inputFormat_ = sampleFormat;
  inputRate_ = sampleRate;
  const AVChannelLayout outputLayout = ffmpeg::layoutForChannelCount(format_.channelCount);
  const int result =
      ffmpeg::setUpResampler(resampler_, {&outputLayout, packedFormat(format_.sampleFormat), outputRate_},
                             {&inputLayout_, inputFormat_, inputRate_});
  if (result < 0) return failFfmpeg(MediaErrorCode::Unsupported, QStringLiteral("Cannot convert the audio of"), result);
  return true;
}

bool FfmpegAudioReader::followInputShape(const AVFrame* frame) {
  if (frame->ch_layout.nb_channels <= 0 || !isValidSourceRate(frame->sample_rate)) {
    return fail(MediaErrorCode::DecodeFailed,
                QStringLiteral("A frame of “%1” has no valid rate or channels.").arg(QFileInfo(path_).fileName()));
  }
  AVChannelLayout layout{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    layout = ffmpeg::layoutForChannelCount(frame->ch_layout.nb_channels);
  } else if (const int copied = av_channel_layout_copy(&layout, &frame->ch_layout); copied < 0) {
    return failFfmpeg(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot convert the audio of"), copied);
  }
  const auto sampleFormat = static_cast<AVSampleFormat>(frame->format);
  bool followed = true;
  if (av_channel_layout_compare(&layout, &inputLayout_) != 0 || sampleFormat != inputFormat_ ||
      frame->sample_rate != inputRate_) {
    followed = convertIntoFifo(nullptr, 0) && setUpResampler(layout, sampleFormat, frame->sample_rate);
  }
  av_channel_layout_uninit(&layout);
  return followed;
}

int FfmpegAudioReader::read(void* interleaved, int maxFrames) {
  if (maxFrames <= 0) return 0;
  while (av_audio_fifo_size(fifo_.get()) < maxFrames && outputEnd_ < 0) {
    if (!decodeMore()) return -1;
  }
  long long available = av_audio_fifo_size(fifo_.get());
  if (outputEnd_ >= 0) available = std::min(available, outputEnd_ - outputPosition_);
  const int frames = static_cast<int>(std::clamp<long long>(available, 0, maxFrames));
  if (frames == 0) return 0;
  void* planes[] = {interleaved};
  av_audio_fifo_read(fifo_.get(), planes, frames);
  outputPosition_ += frames;
  return frames;
}

bool FfmpegAudioReader::decodeMore() {
  const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
  if (received == 0) {
    const bool queued = queueFrame(frame_.get());
    av_frame_unref(frame_.get());
    return queued;
  }
  if (received == AVERROR_EOF) return finishStream();
  if (received != AVERROR(EAGAIN))
    return failFfmpeg(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot decode"), received);
  if (draining_) return finishStream();

  const int readResult = av_read_frame(container_.get(), packet_.get());
  if (readResult == AVERROR_EOF) {
    draining_ = true;
    avcodec_send_packet(decoder_.get(), nullptr);
    return true;
  }
  if (readResult < 0) return failFfmpeg(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot read"), readResult);
  int sent = 0;
  if (packet_->stream_index == stream_->index) sent = avcodec_send_packet(decoder_.get(), packet_.get());
  av_packet_unref(packet_.get());
  if (sent < 0 && sent != AVERROR(EAGAIN))
    return failFfmpeg(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot decode"), sent);
  return true;
}

bool FfmpegAudioReader::queueFrame(AVFrame* frame) {
  if (!followInputShape(frame)) return false;
  if (positionFromTimestamp_ && frame->pts != AV_NOPTS_VALUE) {
    sourcePosition_ = av_rescale_q(frame->pts, stream_->time_base, AVRational{1, sourceRate_});
  }
  positionFromTimestamp_ = false;
  const long long frameStart = sourcePosition_;
  // Positions count at the stream's rate at open, whatever the rate of this frame.
  sourcePosition_ += av_rescale(frame->nb_samples, sourceRate_, frame->sample_rate);
  const long long dropped =
      std::clamp<long long>(av_rescale(skipUntil_ - frameStart, frame->sample_rate, sourceRate_), 0, frame->nb_samples);
  if (dropped == frame->nb_samples) return true;

  const int inputFrames = frame->nb_samples - static_cast<int>(dropped);
  const int bytesPerSample = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format));
  const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
  const int inputChannels = frame->ch_layout.nb_channels;
  std::vector<const uint8_t*> input(planar ? inputChannels : 1);
  for (size_t c = 0; c < input.size(); ++c) {
    input[c] = frame->extended_data[c] + dropped * bytesPerSample * (planar ? 1 : inputChannels);
  }
  return convertIntoFifo(input.data(), inputFrames);
}

bool FfmpegAudioReader::convertIntoFifo(const uint8_t** input, int frames) {
  const int capacity = swr_get_out_samples(resampler_.get(), frames);
  if (capacity <= 0) return true;
  scratch_.resize(static_cast<size_t>(capacity) * bytesPerFrame());
  uint8_t* output[] = {scratch_.data()};
  const int converted = swr_convert(resampler_.get(), output, capacity, input, frames);
  if (converted < 0) return failFfmpeg(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot convert"), converted);
  void* planes[] = {scratch_.data()};
  av_audio_fifo_write(fifo_.get(), planes, converted);
  return true;
}

bool FfmpegAudioReader::finishStream() {
  // Whatever the resampler still holds, then the length the source's decoded frames scale to exactly.
  if (!convertIntoFifo(nullptr, 0)) return false;
  // Codecs decode whole packets; the container's length, when shorter, cuts the encoder's padding.
  const long long decoded = ffmpeg::scaledFrameCount(sourcePosition_, sourceRate_, outputRate_);
  outputEnd_ = std::max(outputPosition_, frameCount_ > 0 ? std::min(decoded, frameCount_) : decoded);
  const long long missing = outputEnd_ - outputPosition_ - av_audio_fifo_size(fifo_.get());
  if (missing > 0) {
    scratch_.assign(static_cast<size_t>(missing) * bytesPerFrame(), 0);
    void* planes[] = {scratch_.data()};
    av_audio_fifo_write(fifo_.get(), planes, static_cast<int>(missing));
  }
  return true;
}

bool FfmpegAudioReader::seekToFrame(long long frame) {
  if (frame < 0) return false;
  const long long sourceFrame = ffmpeg::scaledFrameCount(frame, outputRate_, sourceRate_);
  // A transform codec (AAC) rebuilds each frame from its predecessor too: decoding from
  // the packet that holds the target alone would start with a fade from silence.
  const long long preroll = 2LL * std::max(stream_->codecpar->frame_size, 1024);
  const int64_t timestamp =
      av_rescale_q(std::max(0LL, sourceFrame - preroll), AVRational{1, sourceRate_}, stream_->time_base);
  const int result = av_seek_frame(container_.get(), stream_->index, timestamp, AVSEEK_FLAG_BACKWARD);
  if (result < 0) {
    failFfmpeg(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot seek in"), result);
    return false;
  }
  avcodec_flush_buffers(decoder_.get());
  av_audio_fifo_reset(fifo_.get());
  if (!setUpResampler(inputLayout_, inputFormat_, inputRate_)) return false;
  sourcePosition_ = sourceFrame;
  positionFromTimestamp_ = true;
  skipUntil_ = sourceFrame;
  outputPosition_ = frame;
  outputEnd_ = -1;
  draining_ = false;
  return true;
}

}  // namespace

std::unique_ptr<AssetReader> AssetReader::openAudio(const QString& path, const PcmFormat& output,
                                                    foundation::Error* error) {
  return openAudioTrack(path, 0, output, error);
}

std::unique_ptr<AssetReader> AssetReader::openAudioTrack(const QString& path, int trackId, const PcmFormat& output,
                                                         foundation::Error* error) {
  auto reader = std::make_unique<FfmpegAudioReader>();
  if (!reader->open(path, trackId, output, error)) return nullptr;
  return reader;
}

}  // namespace platform::media