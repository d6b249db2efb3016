#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

// The sound of one fetched stream segment, interleaved signed 16-bit frames.
struct DecodedSegment {
  std::vector<int16_t> samples;
  int channelCount = 0;
  double sampleRate = 0;

  long long frameCount() const { return channelCount > 0 ? static_cast<long long>(samples.size()) / channelCount : 0; }
};

// Decodes the segments of one stream, each held whole in memory (MPEG-TS, ADTS
// or fragmented MP4 with AAC, or any audio FFmpeg reads), to interleaved 16-bit
// frames at the given rate and channel count. The segments of a stream are cut
// from one encoding: their packets go, in order and with their timestamps, to
// one decoder and one resampler kept across the segments, so a join sounds as
// the encoded stream does (a fresh decoder would lose the codec's overlap and
// dip or click there, a fresh resampler its last frames). The decoder is opened
// again only when a segment's codec parameters differ from the one before it.
// One segment at a time, from any thread.
class StreamingSegmentDecoder {
 public:
  StreamingSegmentDecoder(double sampleRate, int channelCount);
  ~StreamingSegmentDecoder();
  StreamingSegmentDecoder(const StreamingSegmentDecoder&) = delete;
  StreamingSegmentDecoder& operator=(const StreamingSegmentDecoder&) = delete;

  // However long a segment says it is, it never gives more sound than this.
  static constexpr double longestSegmentSeconds = 180;
  // The sound a segment announced as lasting `announcedSeconds` (0: unknown) may
  // give: a few bytes of silence can stand for hours of samples, so what the
  // announcement does not cover fails the segment.
  static double allowedSeconds(double announcedSeconds);
  // Rates a stream may say it has; beyond them a resampler would take ages to
  // build or turn each frame into a flood of frames.
  static constexpr int lowestSampleRate = 1000;
  static constexpr int highestSampleRate = 768000;

  // The next segment of the stream, announced as lasting `announcedSeconds`. With
  // `lastOfStream` the decoder and the resampler also give out what they still
  // hold, and the segment after it starts a new stream. Null with `error` filled
  // when the bytes hold no decodable audio, more sound than the announcement
  // allows, or more than memory holds; the segment after a failed one starts a
  // new stream.
  std::shared_ptr<DecodedSegment> decode(const QByteArray& bytes, double announcedSeconds, bool lastOfStream,
                                         foundation::Error* error);

 private:
  class Stream;

  std::mutex mutex_;
  double sampleRate_;
  int channelCount_;
  std::unique_ptr<Stream> stream_;
};

}  // namespace platform::media
