#include "platform/media/AssetWriter.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <vector>

namespace platform::media {

namespace {

struct EncoderChoice {
  AVCodecID codec;
  AVSampleFormat sampleFormat;
  int bitsPerRawSample;
};

const char* muxerName(AudioFileType type) {
  switch (type) {
    case AudioFileType::M4A:
      return "ipod";
    case AudioFileType::CAF:
      return "caf";
    case AudioFileType::WAV:
      return "wav";
  }
  return nullptr;
}

std::optional<EncoderChoice> encoderFor(const AudioWriterSettings& settings, const PcmFormat& input) {
  const bool inContainer = settings.codec == AudioCodec::AAC    ? settings.fileType == AudioFileType::M4A
                           : settings.codec == AudioCodec::ALAC ? settings.fileType != AudioFileType::WAV
                                                                : settings.fileType != AudioFileType::M4A;
  if (!inContainer) return std::nullopt;
  switch (settings.codec) {
    case AudioCodec::AAC:
      return EncoderChoice{AV_CODEC_ID_AAC, AV_SAMPLE_FMT_FLTP, 0};
    case AudioCodec::ALAC:
      if (settings.bitDepth == 24) return EncoderChoice{AV_CODEC_ID_ALAC, AV_SAMPLE_FMT_S32P, 24};
      if (settings.bitDepth == 0 || settings.bitDepth == 16)
        return EncoderChoice{AV_CODEC_ID_ALAC, AV_SAMPLE_FMT_S16P, 16};
      return std::nullopt;
    case AudioCodec::LinearPCM: {
      const int depth = settings.bitDepth ? settings.bitDepth : input.sampleFormat == SampleFormat::Float32 ? 32 : 16;
      if (depth == 16) return EncoderChoice{AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, 16};
      if (depth == 24) return EncoderChoice{AV_CODEC_ID_PCM_S24LE, AV_SAMPLE_FMT_S32, 24};
      if (depth == 32) return EncoderChoice{AV_CODEC_ID_PCM_F32LE, AV_SAMPLE_FMT_FLT, 32};
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Encodes through libavcodec into a sibling file that is renamed over the path
// once the trailer is written, so a failed or cancelled write leaves nothing behind.
class FfmpegAudioWriter final : public AssetWriter {
 public:
  ~FfmpegAudioWriter() override { cancel(); }

  bool open(const QString& path, const AudioWriterSettings& settings, const PcmFormat& input, foundation::Error* error);

  bool append(const void* interleaved, int frames) override;
  bool finish() override;
  void cancel() override;
  const foundation::Error& error() const override { return error_; }

 private:
  bool fail(MediaErrorCode code, const QString& what, int result = 0);
  bool convertIntoFifo(const uint8_t** input, int frames);
  // Encodes every whole encoder frame in the FIFO, or all of it when `flush` is set.
  bool encodeFifo(bool flush);
  bool sendFrame(AVFrame* frame);
  void closeContainer();

  QString path_;
  QString partialPath_;
  PcmFormat input_;
  foundation::Error error_;
  bool failed_ = false;
  bool finished_ = false;
  AVFormatContext* container_ = nullptr;
  ffmpeg::CodecContextPtr encoder_;
  AVStream* stream_ = nullptr;
  ffmpeg::ResamplerPtr resampler_;
  ffmpeg::AudioFifoPtr fifo_;
  ffmpeg::FramePtr frame_;
  ffmpeg::PacketPtr packet_;
  int frameSize_ = 0;
  int64_t nextPts_ = 0;
  std::vector<uint8_t> converted_;
};

bool FfmpegAudioWriter::fail(MediaErrorCode code, const QString& what, int result) {
  QString description = QStringLiteral("%1 “%2”").arg(what, QFileInfo(path_).fileName());
  if (result < 0) description += QStringLiteral(": ") + ffmpeg::errorText(result);
  error_ = mediaError(code, description + QLatin1Char('.'));
  failed_ = true;
  return false;
}

bool FfmpegAudioWriter::open(const QString& path, const AudioWriterSettings& settings, const PcmFormat& input,
                             foundation::Error* error) {
  path_ = path;
  // Fragments are written in place, so that what is written survives a crash.
  const bool fragmented = settings.fileType == AudioFileType::M4A && settings.movieFragmentInterval > 0;
  partialPath_ = fragmented ? path : path + QStringLiteral(".partial");
  input_ = input;
  const bool opened = [&] {
    const std::optional<EncoderChoice> choice = encoderFor(settings, input);
    if (!choice || input.sampleFormat == SampleFormat::Float64 || input.sampleRate <= 0 || input.channelCount <= 0 ||
        !input.interleaved || settings.sampleRate <= 0 || settings.channelCount <= 0) {
      return fail(MediaErrorCode::Unsupported, QStringLiteral("Unsupported audio settings for"));
    }
    const AVCodec* codec = avcodec_find_encoder(choice->codec);
    if (!codec) return fail(MediaErrorCode::Unsupported, QStringLiteral("No encoder for"));

    const QByteArray fileName = ffmpeg::fileName(partialPath_);
    int result =
        avformat_alloc_output_context2(&container_, nullptr, muxerName(settings.fileType), fileName.constData());
    if (result < 0) return fail(MediaErrorCode::Unsupported, QStringLiteral("Cannot create the container of"), result);

    encoder_.reset(avcodec_alloc_context3(codec));
    const int rate = ffmpeg::integerRate(settings.sampleRate);
    encoder_->sample_rate = rate;
    encoder_->sample_fmt = choice->sampleFormat;
    encoder_->bits_per_raw_sample = choice->bitsPerRawSample;
    encoder_->ch_layout = ffmpeg::layoutForChannelCount(settings.channelCount);
    encoder_->time_base = AVRational{1, rate};
    if (choice->codec == AV_CODEC_ID_AAC) {
      encoder_->bit_rate = settings.bitRate > 0 ? settings.bitRate : 64000LL * std::min(settings.channelCount, 2);
    }
    if (container_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    result = avcodec_open2(encoder_.get(), codec, nullptr);
    if (result < 0) return fail(MediaErrorCode::Unsupported, QStringLiteral("Cannot set up the encoder for"), result);

    stream_ = avformat_new_stream(container_, nullptr);
    avcodec_parameters_from_context(stream_->codecpar, encoder_.get());
    stream_->time_base = encoder_->time_base;

    const AVChannelLayout inputLayout = ffmpeg::layoutForChannelCount(input.channelCount);
    result = ffmpeg::setUpResampler(
        resampler_, {&encoder_->ch_layout, encoder_->sample_fmt, rate},
        {&inputLayout, input.sampleFormat == SampleFormat::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT,
         ffmpeg::integerRate(input.sampleRate)});
    if (result < 0) return fail(MediaErrorCode::Unsupported, QStringLiteral("Cannot convert the input of"), result);

    result = avio_open(&container_->pb, fileName.constData(), AVIO_FLAG_WRITE);
    if (result < 0) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot create"), result);
    // An MPEG-4 movie clock at the sample rate keeps the edit list, and so the length, frame-exact.
    AVDictionary* options = nullptr;
    if (settings.fileType == AudioFileType::M4A) av_dict_set_int(&options, "movie_timescale", rate, 0);
    if (fragmented) {
      av_dict_set(&options, "movflags", "+empty_moov+default_base_moof", 0);
      av_dict_set_int(&options, "frag_duration", std::llround(settings.movieFragmentInterval * 1e6), 0);
      container_->flush_packets = 1;
    }
    result = avformat_write_header(container_, &options);
    av_dict_free(&options);
    if (result < 0) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot write the header of"), result);

    const bool variableFrames = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || encoder_->frame_size <= 0;
    frameSize_ = variableFrames ? 4096 : encoder_->frame_size;
    fifo_.reset(av_audio_fifo_alloc(encoder_->sample_fmt, settings.channelCount, frameSize_ * 2));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    return true;
  }();
  if (!opened) {
    cancel();
    if (error) *error = error_;
  }
  return opened;
}

bool FfmpegAudioWriter::append(const void* interleaved, int frames) {
  if (failed_ || finished_) {
    if (!failed_) fail(MediaErrorCode::WriteFailed, QStringLiteral("Appending after finishing"));
    return false;
  }
  if (frames <= 0) return true;
  const uint8_t* input[] = {static_cast<const uint8_t*>(interleaved)};
  return convertIntoFifo(input, frames) && encodeFifo(false);
}

bool FfmpegAudioWriter::convertIntoFifo(const uint8_t** input, int frames) {
  const int capacity = swr_get_out_samples(resampler_.get(), frames);
  if (capacity <= 0) return true;
  const int channels = encoder_->ch_layout.nb_channels;
  const bool planar = av_sample_fmt_is_planar(encoder_->sample_fmt);
  const size_t planeBytes =
      static_cast<size_t>(capacity) * av_get_bytes_per_sample(encoder_->sample_fmt) * (planar ? 1 : channels);
  converted_.resize(planeBytes * (planar ? channels : 1));
  std::vector<uint8_t*> planes(planar ? channels : 1);
  for (size_t c = 0; c < planes.size(); ++c) planes[c] = converted_.data() + c * planeBytes;
  const int convertedFrames = swr_convert(resampler_.get(), planes.data(), capacity, input, frames);
  if (convertedFrames < 0)
    return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Cannot convert audio for"), convertedFrames);
  if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(planes.data()), convertedFrames) < convertedFrames) {
    return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Out of memory while writing"));
  }
  return true;
}

bool FfmpegAudioWriter::encodeFifo(bool flush) {
  while (av_audio_fifo_size(fifo_.get()) >= frameSize_ || (flush && av_audio_fifo_size(fifo_.get()) > 0)) {
    av_frame_unref(frame_.get());
    frame_->nb_samples = std::min(frameSize_, av_audio_fifo_size(fifo_.get()));
    frame_->format = encoder_->sample_fmt;
    frame_->sample_rate = encoder_->sample_rate;
    av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
    int result = av_frame_get_buffer(frame_.get(), 0);
    if (result < 0) return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Out of memory while writing"), result);
    av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->extended_data), frame_->nb_samples);
    frame_->pts = nextPts_;
    nextPts_ += frame_->nb_samples;
    if (!sendFrame(frame_.get())) return false;
  }
  return true;
}

bool FfmpegAudioWriter::sendFrame(AVFrame* frame) {
  int result = avcodec_send_frame(encoder_.get(), frame);
  if (result < 0) return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Cannot encode audio for"), result);
  while ((result = avcodec_receive_packet(encoder_.get(), packet_.get())) == 0) {
    av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    result = av_interleaved_write_frame(container_, packet_.get());
    if (result < 0) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot write"), result);
  }
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
    return fail(MediaErrorCode::EncodeFailed, QStringLiteral("Cannot encode audio for"), result);
  }
  return true;
}

bool FfmpegAudioWriter::finish() {
  if (finished_) return !failed_;
  const bool written = [&] {
    if (failed_) return false;
    // The resampler's tail, the last short frame, then the encoder's own delay.
    if (!convertIntoFifo(nullptr, 0) || !encodeFifo(true) || !sendFrame(nullptr)) return false;
    const int result = av_write_trailer(container_);
    if (result < 0) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot finish"), result);
    if (container_->pb->error < 0)
      return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot write"), container_->pb->error);
    const int closed = avio_closep(&container_->pb);
    if (closed < 0) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot close"), closed);
    std::error_code renameError;
    std::filesystem::rename(ffmpeg::fileName(partialPath_).toStdString(), ffmpeg::fileName(path_).toStdString(),
                            renameError);
    if (renameError) return fail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot move the finished file to"));
    return true;
  }();
  if (!written) cancel();
  finished_ = true;
  closeContainer();
  return written;
}

void FfmpegAudioWriter::cancel() {
  if (finished_) return;
  finished_ = true;
  if (!failed_) {
    error_ = mediaError(MediaErrorCode::Cancelled,
                        QStringLiteral("Writing “%1” was cancelled.").arg(QFileInfo(path_).fileName()));
    failed_ = true;
  }
  closeContainer();
  QFile::remove(partialPath_);
}

void FfmpegAudioWriter::closeContainer() {
  if (!container_) return;
  if (container_->pb) avio_closep(&container_->pb);
  avformat_free_context(container_);
  container_ = nullptr;
}

}  // namespace

std::unique_ptr<AssetWriter> AssetWriter::createAudio(const QString& path, const AudioWriterSettings& settings,
                                                      const PcmFormat& input, foundation::Error* error) {
  auto writer = std::make_unique<FfmpegAudioWriter>();
  if (!writer->open(path, settings, input, error)) return nullptr;
  return writer;
}

}  // namespace platform::media