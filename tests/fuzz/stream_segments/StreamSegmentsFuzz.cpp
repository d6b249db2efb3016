// The segments of a radio post's stream through the stream decoder, one after
// another as they arrive from the segment host. The input holds the segments'
// count and lengths, then their bytes: a byte n (1 + n % 4 segments), then for every
// segment but the last its length (16 bits, little-endian; cut to what is left);
// the last takes the rest.
#include "platform/media/StreamingSegmentDecoder.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr int largestSegmentCount = 4;
// As a playlist announces them; each segment may give about twice that.
constexpr double announcedSeconds = 2;

std::vector<QByteArray> segmentsOf(const uint8_t* data, size_t size) {
  std::vector<QByteArray> segments;
  if (size == 0) return segments;
  const int count = 1 + data[0] % largestSegmentCount;
  size_t at = 1;
  std::vector<size_t> lengths;
  for (int i = 0; i + 1 < count && at + 2 <= size; ++i, at += 2) lengths.push_back(data[at] | (data[at + 1] << 8));
  for (const size_t length : lengths) {
    const size_t taken = std::min(length, size - at);
    segments.push_back(fuzzsupport::bytes(data + at, taken));
    at += taken;
  }
  segments.push_back(fuzzsupport::bytes(data + at, size - at));
  return segments;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  av_log_set_level(AV_LOG_QUIET);  // FFmpeg's complaints about damaged input are expected
  const std::vector<QByteArray> segments = segmentsOf(data, size);
  using platform::media::StreamingSegmentDecoder;
  constexpr double rate = 48000;
  const double allowedFrames = StreamingSegmentDecoder::allowedSeconds(announcedSeconds) * rate;
  StreamingSegmentDecoder decoder(rate, 2);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    platform::foundation::Error error;
    const auto decoded = decoder.decode(segments[i], announcedSeconds, i + 1 == segments.size(), &error);
    // More sound than the announcement allows never comes out, and a failure says why.
    if (decoded ? decoded->frameCount() > allowedFrames : error.description().isEmpty()) std::abort();
  }
  return 0;
}
