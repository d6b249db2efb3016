#pragma once

// Small helpers shared by the FFmpeg-backed classes of this folder; not part of its interface.

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <QString>

namespace platform::ffmpeg {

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
int setUpResampler(SwrContext** resampler, const StreamShape& output, const StreamShape& input);

// The length of an audio stream in frames at `sampleRate`, from the stream's
// duration or else the container's; 0 when neither is known.
long long streamFrameCount(const AVFormatContext* container, const AVStream* stream, int sampleRate);

// `path` as FFmpeg expects file names.
QByteArray fileName(const QString& path);

}  // namespace platform::ffmpeg
