/*
 * Wraps the FFmpeg calls that need the same care at each use: error text, channel layouts, rate
 * and length conversion, resampler setup and colour names. The functions keep no state of their
 * own, but loading this code sets FFmpeg's log level for the whole process.
 */
#include "platform/media/FfmpegSupport.h"

#include <QFile>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <vector>

namespace platform::media::ffmpeg {

namespace {
// FFmpeg's encoder statistics and other notes stay out of the program's output;
// warnings still show, and failures reach callers as errors.
const bool loggingQuieted = [] {
  av_log_set_level(AV_LOG_WARNING);
  return true;
}();
}  // namespace

QString errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  // For a code it does not know, av_strerror still writes a generic text, so the result is not
  // empty.
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}

AVChannelLayout layoutForChannelCount(int channelCount) {
  AVChannelLayout layout{};
  // Where FFmpeg has no standard layout for the count, the layout carries only the count, with its
  // order unspecified.
  av_channel_layout_default(&layout, channelCount);
  return layout;
}

int integerRate(double sampleRate) { return static_cast<int>(std::lround(sampleRate)); }

long long scaledFrameCount(long long frames, int fromRate, int toRate) {
  if (fromRate == toRate) return frames;
  // 1000 frames from 48000 to 44100 are 918.75, so 918. FFmpeg's rescaling keeps the product from
  // overflowing.
  return av_rescale_rnd(frames, toRate, fromRate, AV_ROUND_DOWN);
}

int setUpResampler(ResamplerPtr& resampler, const StreamShape& output, const StreamShape& input) {
  SwrContext* created = nullptr;
  // This FFmpeg takes the layouts as non-const although it only reads them.
  int result =
      swr_alloc_set_opts2(&created, const_cast<AVChannelLayout*>(output.layout), output.sampleFormat, output.sampleRate,
                          const_cast<AVChannelLayout*>(input.layout), input.sampleFormat, input.sampleRate, 0, nullptr);
  // Ownership passes here, before any check, so the context is released on each failure path too.
  resampler.reset(created);
  const int inputs = input.layout->nb_channels;
  const int outputs = output.layout->nb_channels;
  if (result >= 0 && inputs != outputs && (inputs == 1 || outputs == 1)) {
    // Mono spreads to every channel at full level; a mix to mono averages the channels.
    const std::vector<double> matrix(static_cast<size_t>(inputs) * outputs, inputs == 1 ? 1.0 : 1.0 / inputs);
    // The matrix must be set before swr_init, which would otherwise build FFmpeg's own. Stereo to
    // mono weighs each input 0.5, so two equal channels keep their level.
    result = swr_set_matrix(created, matrix.data(), inputs);
  }
  return result >= 0 ? swr_init(created) : result;
}

long long streamFrameCount(const AVFormatContext* container, const AVStream* stream, int sampleRate) {
  if (stream->duration != AV_NOPTS_VALUE)
    return av_rescale_q(stream->duration, stream->time_base, AVRational{1, sampleRate});
  if (container->duration != AV_NOPTS_VALUE)
    return av_rescale_q(container->duration, AV_TIME_BASE_Q, AVRational{1, sampleRate});
  return 0;
}

namespace {
ColorAttachments colorAttachmentsOf(AVColorPrimaries primaries, AVColorTransferCharacteristic transfer,
                                    AVColorSpace matrix) {
  // FFmpeg has a name even for the unspecified value, so that value is tested apart from a null
  // name.
  const auto known = [](const char* name, bool specified) {
    return specified && name ? QString::fromLatin1(name) : QString();
  };
  return {known(av_color_primaries_name(primaries), primaries != AVCOL_PRI_UNSPECIFIED),
          known(av_color_transfer_name(transfer), transfer != AVCOL_TRC_UNSPECIFIED),
          known(av_color_space_name(matrix), matrix != AVCOL_SPC_UNSPECIFIED)};
}
}  // namespace

ColorAttachments colorAttachmentsOf(const AVFrame& frame) {
  return colorAttachmentsOf(frame.color_primaries, frame.color_trc, frame.colorspace);
}

ColorAttachments colorAttachmentsOf(const AVCodecParameters& parameters) {
  return colorAttachmentsOf(parameters.color_primaries, parameters.color_trc, parameters.color_space);
}

QByteArray fileName(const QString& path) { return QFile::encodeName(path); }

}  // namespace platform::media::ffmpeg
