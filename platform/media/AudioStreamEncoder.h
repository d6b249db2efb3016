#pragma once

// Shared by the FFmpeg-backed writers of this folder; not part of its interface.

#include "platform/media/AudioFormat.h"
#include "platform/media/FfmpegSupport.h"

#include <QString>

#include <vector>

namespace platform::media::ffmpeg {

// Encodes interleaved PCM into one audio stream of a container being written:
// converts the input to the encoder's rate, layout and sample format, cuts it
// into the encoder's frames and writes the packets interleaved with the
// container's other streams. On failure the calls answer false and `failure`
// says which step failed and FFmpeg's code.
class AudioStreamEncoder {
 public:
  struct Codec {
    AVCodecID id;
    AVSampleFormat sampleFormat;
    int bitsPerRawSample;
  };
  struct Failure {
    QString step;  // "convert", "encode", "write" or "set up"
    int code = 0;  // FFmpeg's result; 0 when FFmpeg gave none
  };

  // Adds the stream to `container` (before its header is written). `bitRate` 0
  // leaves the encoder's default.
  bool open(AVFormatContext* container, const Codec& codec, int sampleRate, int channelCount, long long bitRate,
            const PcmFormat& input);

  AVStream* stream() const { return stream_; }
  // Frames at the encoder's rate handed to the encoder so far.
  int64_t encodedFrames() const { return nextPts_; }
  const Failure& failure() const { return failure_; }

  bool append(const void* interleaved, int frames);
  // The resampler's tail, the last short frame, then the encoder's own delay.
  bool flush();

 private:
  bool fail(const QString& step, int code);
  bool convertIntoFifo(const uint8_t** input, int frames);
  bool encodeFifo(bool flush);
  bool sendFrame(AVFrame* frame);

  AVFormatContext* container_ = nullptr;
  CodecContextPtr encoder_;
  AVStream* stream_ = nullptr;
  ResamplerPtr resampler_;
  AudioFifoPtr fifo_;
  FramePtr frame_;
  PacketPtr packet_;
  int frameSize_ = 0;
  int64_t nextPts_ = 0;
  std::vector<uint8_t> converted_;
  Failure failure_;
};

}  // namespace platform::media::ffmpeg
