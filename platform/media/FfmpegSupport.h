#pragma once

// Small helpers shared by the FFmpeg-backed classes of this folder; not part of its interface.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/media/PixelBuffer.h"

#include <QString>

#include <memory>
#include <type_traits>

namespace platform::media::ffmpeg {

// Frees an FFmpeg object with FFmpeg's own release function, whether that takes
// the object or the address of the pointer to it.
template <auto release>
struct Releaser {
  template <typename T>
  void operator()(T* object) const {
    if constexpr (std::is_invocable_v<decltype(release), T**>) {
      release(&object);
    } else {
      release(object);
    }
  }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, Releaser<avformat_close_input>>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, Releaser<avcodec_free_context>>;
using FramePtr = std::unique_ptr<AVFrame, Releaser<av_frame_free>>;
using PacketPtr = std::unique_ptr<AVPacket, Releaser<av_packet_free>>;
using ResamplerPtr = std::unique_ptr<SwrContext, Releaser<swr_free>>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, Releaser<av_audio_fifo_free>>;

// FFmpeg's own text for an error code.
QString errorText(int code);

// The usual layout for a channel count: mono, stereo, or FFmpeg's default order.
AVChannelLayout layoutForChannelCount(int channelCount);

// The integer rate FFmpeg works with.
int integerRate(double sampleRate);

// `frames` at `fromRate` expressed at `toRate`, rounded down: the exact length a
// resampled stream must have.
long long scaledFrameCount(long long frames, int fromRate, int toRate);

struct StreamShape {
  const AVChannelLayout* layout;
  AVSampleFormat sampleFormat;
  int sampleRate;
};

// (Re)creates `resampler` for `input` → `output`. A mono input is copied at full
// level to every output channel and a mono output averages the input channels,
// rather than FFmpeg's centre-mix rule, so identical channels keep their level.
// Returns FFmpeg's result code.
int setUpResampler(ResamplerPtr& resampler, const StreamShape& output, const StreamShape& input);

// The length of an audio stream in frames at `sampleRate`, from the stream's
// duration or else the container's; 0 when neither is known.
long long streamFrameCount(const AVFormatContext* container, const AVStream* stream, int sampleRate);

// The colour description of a decoded frame; empty fields where the stream says nothing.
ColorAttachments colorAttachmentsOf(const AVFrame& frame);
ColorAttachments colorAttachmentsOf(const AVCodecParameters& parameters);

// `path` as FFmpeg expects file names.
QByteArray fileName(const QString& path);

}  // namespace platform::media::ffmpeg
