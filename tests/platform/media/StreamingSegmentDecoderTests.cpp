/*
 * Feeds HLS segments of test tones to a StreamingSegmentDecoder and checks the 48 kHz stereo it
 * gives back. One test joins the decoded segments and compares their length with FFmpeg's count
 * for the same encoded stream, then measures how steady the tone is. The other interrupts a stream
 * with bytes that are not audio and a segment of another encoding. One decoder serves a whole
 * sequence, so the order of the decode calls is part of what is tested.
 */
#include "platform/media/StreamingSegmentDecoder.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/HlsFixture.h"

#include <gtest/gtest.h>

using platform::media::StreamingSegmentDecoder;
using testsupport::HlsFixture;

namespace {

constexpr double outputRate = 48000;

// The left channel of a stream's segments decoded one after another by one decoder.
std::vector<float> decodeInOrder(const std::vector<QByteArray>& segments) {
  StreamingSegmentDecoder decoder(outputRate, 2);
  std::vector<float> left;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    platform::foundation::Error error;
    const auto decoded = decoder.decode(segments[i], 1, i + 1 == segments.size(), &error);
    EXPECT_TRUE(decoded) << i << " " << error.description().toStdString();
    if (!decoded) return {};
    // Samples are interleaved in pairs, so frame * 2 is the left one; dividing by 32768 brings
    // 16-bit values into -1 to 1.
    for (long long frame = 0; frame < decoded->frameCount(); ++frame)
      left.push_back(decoded->samples[frame * 2] / 32768.0f);
  }
  return left;
}

TEST(StreamingSegmentDecoderTest, AStreamCutIntoSegmentsDecodesWholeAndSmoothAtAnyRate) {
  for (const double sourceRate : {44100.0, 48000.0}) {
    const HlsFixture stream = HlsFixture::cutTone({12.5, 440, 0.5}, 1, sourceRate);
    ASSERT_GT(stream.segments().size(), 10u);
    const long long sourceFrames = HlsFixture::framesDecodedByFfmpeg(stream.encodedStream);
    const std::vector<float> left = decodeInOrder(stream.segments());

    // Within one frame: 441000 source frames at 44100 Hz, for instance, must become 480000.
    EXPECT_NEAR(double(left.size()), double(sourceFrames) * outputRate / sourceRate, 1) << sourceRate;
    // Drops 4800 frames at each end, so the tone's start and stop don't count as unsteadiness.
    const std::vector<float> steady(left.begin() + int(0.1 * outputRate), left.end() - int(0.1 * outputRate));
    const auto smoothness = testsupport::toneSmoothness(steady, outputRate, 440);
    EXPECT_LT(smoothness.stepRatio, 1.5) << sourceRate;
    EXPECT_LT(smoothness.deepestDipDb, 0.2) << sourceRate;
  }
}

TEST(StreamingSegmentDecoderTest, ASegmentOfAnotherEncodingStartsAFreshDecoderAndAFailureLosesNothingAfter) {
  const HlsFixture stereo = HlsFixture::make({{1, 440}, {1, 660}});
  const HlsFixture other = HlsFixture::cutTone({1, 880, 0.5}, 1, 44100);
  StreamingSegmentDecoder decoder(outputRate, 2);
  const QByteArray parts[] = {stereo.segments()[0], "not audio", other.segments()[0], stereo.segments()[1]};
  std::vector<bool> decoded;
  for (const QByteArray& bytes : parts) {
    platform::foundation::Error error;
    const auto segment = decoder.decode(bytes, 1, false, &error);
    decoded.push_back(segment != nullptr);
    if (!segment) {
      EXPECT_FALSE(error.description().isEmpty());
      continue;
    }
    EXPECT_NEAR(segment->frameCount() / outputRate, 1.0, 0.05);
  }
  EXPECT_EQ(decoded, (std::vector<bool>{true, false, true, true}));
}

}  // namespace
