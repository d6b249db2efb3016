#include "platform/media/AssetWriter.h"

#include "platform/media/AudioStreamEncoder.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <vector>

namespace platform::media {

namespace {

using EncoderChoice = ffmpeg::AudioStreamEncoder::Codec;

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
  bool failEncoding();
  void closeContainer();

  QString path_;
  QString partialPath_;
  PcmFormat input_;
  foundation::Error error_;
  bool failed_ = false;
  bool finished_ = false;
  AVFormatContext* container_ = nullptr;
  ffmpeg::AudioStreamEncoder encoder_;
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
    const QByteArray fileName = ffmpeg::fileName(partialPath_);
    int result =
        avformat_alloc_output_context2(&container_, nullptr, muxerName(settings.fileType), fileName.constData());
    if (result < 0) return fail(MediaErrorCode::Unsupported, QStringLiteral("Cannot create the container of"), result);

    const int rate = ffmpeg::integerRate(settings.sampleRate);
    const long long bitRate = choice->id == AV_CODEC_ID_AAC && settings.bitRate <= 0
                                  ? 64000LL * std::min(settings.channelCount, 2)
                                  : settings.bitRate;
    if (!encoder_.open(container_, *choice, rate, settings.channelCount, choice->id == AV_CODEC_ID_AAC ? bitRate : 0,
                       input)) {
      return failEncoding();
    }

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
  return encoder_.append(interleaved, frames) || failEncoding();
}

bool FfmpegAudioWriter::failEncoding() {
  const ffmpeg::AudioStreamEncoder::Failure& failure = encoder_.failure();
  const MediaErrorCode code = failure.step == QLatin1String("write")    ? MediaErrorCode::WriteFailed
                              : failure.step == QLatin1String("set up") ? MediaErrorCode::Unsupported
                                                                        : MediaErrorCode::EncodeFailed;
  return fail(code, QStringLiteral("Cannot %1 the audio of").arg(failure.step), failure.code);
}

bool FfmpegAudioWriter::finish() {
  if (finished_) return !failed_;
  const bool written = [&] {
    if (failed_) return false;
    if (!encoder_.flush()) return failEncoding();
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