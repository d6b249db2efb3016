/*
 * Writes interleaved PCM to an M4A, CAF or WAV file as AAC, ALAC or linear PCM. `createAudio`
 * hands out a writer only once its `open` has set up the output container, chosen an encoder and
 * opened both. Samples then go through `append` to the stream encoder, which was given the
 * container's context, and `finish` flushes the encoder before the file is completed. The
 * container object also keeps the writer's error and its failed and finished states, so encoder
 * failures are translated and recorded there.
 */
#include "platform/media/AssetWriter.h"

#include "platform/media/AudioStreamEncoder.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"
#include "platform/media/OutputContainer.h"

#include <optional>
#include <vector>

namespace platform::media {

namespace {

using EncoderChoice = ffmpeg::AudioStreamEncoder::Codec;

// These are FFmpeg's short muxer names; "ipod" is its M4A variant of the MP4 muxer.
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

// AAC goes into M4A alone, ALAC into M4A or CAF, and linear PCM into CAF or WAV. Any other
// pairing, or a bit depth the codec has no case for, gives no choice, which `open` reports as
// unsupported.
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
      // A depth of 0 follows the input: Float32 samples are stored as 32-bit float, Int16 samples
      // as 16-bit integers.
      const int depth = settings.bitDepth ? settings.bitDepth : input.sampleFormat == SampleFormat::Float32 ? 32 : 16;
      if (depth == 16) return EncoderChoice{AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, 16};
      // FFmpeg has no 24-bit sample format, so the encoder takes these samples in 32-bit integers.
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
  // Runs after a successful `finish` too, so cancelling the container must leave a finished file
  // alone.
  ~FfmpegAudioWriter() override { cancel(); }

  bool open(const QString& path, const AudioWriterSettings& settings, const PcmFormat& input, foundation::Error* error);

  bool append(const void* interleaved, int frames) override;
  bool finish() override;
  void cancel() override;
  const foundation::Error& error() const override { return output_.error(); }

 private:
  bool fail(MediaErrorCode code, const QString& what) { return output_.fail(code, what); }
  bool failEncoding();

  // Declared before the encoder and so destroyed after it: the encoder is opened on this
  // container's context.
  ffmpeg::OutputContainer output_;
  PcmFormat input_;
  ffmpeg::AudioStreamEncoder encoder_;
};

bool FfmpegAudioWriter::open(const QString& path, const AudioWriterSettings& settings, const PcmFormat& input,
                             foundation::Error* error) {
  // Fragments are written in place, so that what is written survives a crash.
  const bool fragmented = settings.fileType == AudioFileType::M4A && settings.movieFragmentInterval > 0;
  input_ = input;
  const bool opened = [&] {
    if (!output_.create(path, fragmented ? path : path + QStringLiteral(".partial"), muxerName(settings.fileType)))
      return false;
    const std::optional<EncoderChoice> choice = encoderFor(settings, input);
    if (!choice || input.sampleFormat == SampleFormat::Float64 || input.sampleRate <= 0 || input.channelCount <= 0 ||
        !input.interleaved || settings.sampleRate <= 0 || settings.channelCount <= 0) {
      return fail(MediaErrorCode::Unsupported, QStringLiteral("Unsupported audio settings for"));
    }
    AVFormatContext* container = output_.context();

    const int rate = ffmpeg::integerRate(settings.sampleRate);
    // AAC without a bit rate gets 64000 per channel, counting at most two: mono 64000, stereo
    // 128000, six channels still 128000.
    const long long bitRate = choice->id == AV_CODEC_ID_AAC && settings.bitRate <= 0
                                  ? 64000LL * std::min(settings.channelCount, 2)
                                  : settings.bitRate;
    if (!encoder_.open(container, *choice, rate, settings.channelCount, choice->id == AV_CODEC_ID_AAC ? bitRate : 0,
                       input)) {
      return failEncoding();
    }
    // An MPEG-4 movie clock at the sample rate keeps the edit list, and so the length, frame-exact.
    AVDictionary* options = nullptr;
    if (settings.fileType == AudioFileType::M4A) av_dict_set_int(&options, "movie_timescale", rate, 0);
    if (fragmented) {
      // The header goes out first without samples, and each fragment then describes its own, so
      // reading does not depend on an index written at the end.
      av_dict_set(&options, "movflags", "+empty_moov+default_base_moof", 0);
      // FFmpeg takes the fragment length in microseconds: an interval of 0.5 seconds becomes
      // 500000.
      av_dict_set_int(&options, "frag_duration", std::llround(settings.movieFragmentInterval * 1e6), 0);
      // Flushes after each packet, so that data does not linger in the I/O buffer.
      container->flush_packets = 1;
    }
    return output_.open(&options);
  }();
  if (!opened) {
    // The error is read after this call, so cancelling must not clear it.
    cancel();
    if (error) *error = output_.error();
  }
  return opened;
}

bool FfmpegAudioWriter::append(const void* interleaved, int frames) {
  if (output_.failed() || output_.finished()) {
    // An earlier failure keeps its own error; only appending to a finished file records a new one.
    if (!output_.failed()) fail(MediaErrorCode::WriteFailed, QStringLiteral("Appending after finishing"));
    return false;
  }
  return encoder_.append(interleaved, frames) || failEncoding();
}

// The encoder's step name both selects the error code and completes the message, so renaming a
// step there changes both. Callers chain this after `||`, so it has to answer false.
bool FfmpegAudioWriter::failEncoding() {
  const ffmpeg::AudioStreamEncoder::Failure& failure = encoder_.failure();
  const MediaErrorCode code = failure.step == QLatin1String("write")    ? MediaErrorCode::WriteFailed
                              : failure.step == QLatin1String("set up") ? MediaErrorCode::Unsupported
                                                                        : MediaErrorCode::EncodeFailed;
  return output_.fail(code, QStringLiteral("Cannot %1 the audio of").arg(failure.step), failure.code);
}

bool FfmpegAudioWriter::finish() {
  return output_.finish([this] { return encoder_.flush() || failEncoding(); });
}

void FfmpegAudioWriter::cancel() { output_.cancel(); }

}  // namespace

std::unique_ptr<AssetWriter> AssetWriter::createAudio(const QString& path, const AudioWriterSettings& settings,
                                                      const PcmFormat& input, foundation::Error* error) {
  auto writer = std::make_unique<FfmpegAudioWriter>();
  // On failure the writer is destroyed here, which cancels a second time after `open` already did.
  if (!writer->open(path, settings, input, error)) return nullptr;
  return writer;
}

}  // namespace platform::media
