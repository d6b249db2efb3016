#include "platform/media/DecoderSetup.h"
#include "tests/support/H264Syntax.h"

#include <gtest/gtest.h>

using platform::media::decoderSetupOf;
using testsupport::RbspWriter;

namespace {

struct SequenceSet {
  bool scalingMatrix = false;
  uint64_t log2MaxFrameNumMinus4 = 0;
  bool fullRange = false;
  int primaries = 1;
};

// A sequence parameter set of 64x64 pictures whose usability information says only their
// video signal type; High profile where it carries a scaling matrix.
QByteArray sequenceSetOf(const SequenceSet& set) {
  RbspWriter sps;
  sps.u(8, set.scalingMatrix ? 100 : 66).u(16, 30).ue(0);
  if (set.scalingMatrix) {
    sps.ue(1).ue(0).ue(0).u(1, 0).u(1, 1);  // 4:2:0, 8 bits, a scaling matrix
    sps.u(1, 1);
    for (int i = 0; i < 16; ++i) sps.se(i == 0 ? 8 : -1);  // the first list, falling
    sps.u(7, 0);
  }
  sps.ue(set.log2MaxFrameNumMinus4).ue(2).ue(1).u(1, 0).ue(3).ue(3);
  sps.u(1, 1).u(1, 1).u(1, 0);  // frames only, direct 8x8 inference, no cropping
  sps.u(1, 1).u(1, 0).u(1, 0);  // usability information without aspect ratio or overscan
  sps.u(1, 1).u(3, 5).u(1, set.fullRange).u(1, 1).u(8, set.primaries).u(8, 1).u(8, 1);
  sps.u(6, 0);  // no chroma location, timing, HRD, picture structure or restrictions
  return sps.nal(0x67);
}

QByteArray setupOf(const SequenceSet& set) {
  const QByteArray pictureSet = RbspWriter().ue(0).ue(0).u(1, 0).u(4, 0).nal(0x68);
  return decoderSetupOf(*testsupport::h264Parameters(testsupport::avcConfiguration(4, sequenceSetOf(set), pictureSet)));
}

}  // namespace

// The packets of one stream may follow another's where a decoder reads both alike: the
// colour description only labels the pictures, their range and the rest of the set do not.
TEST(DecoderSetupTest, H264StreamsDecodeAlikeUnlessMoreThanTheirColourDescriptionDiffers) {
  const struct {
    const char* name;
    SequenceSet first, second;
    bool alike;
  } cases[] = {
      {"other primaries", {}, {.primaries = 9}, true},
      {"other primaries beside a scaling matrix",
       {.scalingMatrix = true},
       {.scalingMatrix = true, .primaries = 9},
       true},
      {"the other range", {}, {.fullRange = true}, false},
      {"the other range beside a scaling matrix",
       {.scalingMatrix = true},
       {.scalingMatrix = true, .fullRange = true},
       false},
      {"a scaling matrix", {}, {.scalingMatrix = true}, false},
      {"longer frame numbers", {}, {.log2MaxFrameNumMinus4 = 1}, false},
      {"other primaries in sets whose frame numbers are out of range",
       {.log2MaxFrameNumMinus4 = 0x7ffffffb},
       {.log2MaxFrameNumMinus4 = 0x7ffffffb, .primaries = 9},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(setupOf(c.first) == setupOf(c.second), c.alike);
  }
}
