#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::media {

// The sound of one fetched stream segment, interleaved signed 16-bit frames.
struct DecodedSegment {
  std::vector<int16_t> samples;
  int channelCount = 0;
  double sampleRate = 0;

  long long frameCount() const { return channelCount > 0 ? static_cast<long long>(samples.size()) / channelCount : 0; }
};

// Decodes a whole segment held in memory (MPEG-TS, ADTS or fragmented MP4 with
// AAC, or any audio FFmpeg reads) to interleaved 16-bit frames at the given rate
// and channel count. Stateless: callable from any thread.
class StreamingSegmentDecoder {
 public:
  // Null with `error` filled when the bytes hold no decodable audio.
  static std::shared_ptr<DecodedSegment> decode(const QByteArray& bytes, double sampleRate, int channelCount,
                                                foundation::Error* error);
};

}  // namespace platform::media
