#include "platform/media/RbspBitReader.h"
#include "tests/support/H264Syntax.h"

#include <gtest/gtest.h>

using platform::media::RbspBitReader;
using testsupport::RbspWriter;

// ue(v) holds at most 31 leading zeros, the largest value 2^32 - 2: a longer code is
// refused rather than read as some other number.
TEST(RbspBitReaderTest, AnExponentialGolombCodeOfMoreThan31LeadingZerosIsRefused) {
  const struct {
    const char* name;
    uint64_t coded;
    bool readable;
  } cases[] = {
      {"31 leading zeros", 0xfffffffeull, true},
      {"32 leading zeros", 0xffffffffull, false},
      {"33 leading zeros", 0x1fffffffeull, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A header byte NAL units carry, then the code and a byte after it.
    const QByteArray rbsp = platform::media::rbspOf(RbspWriter().ue(c.coded).u(8, 0xa5).nal(0x65));
    RbspBitReader reader(rbsp);
    const uint32_t value = reader.ue();
    EXPECT_EQ(reader.ok(), c.readable);
    if (!c.readable) continue;
    EXPECT_EQ(value, c.coded);
    EXPECT_EQ(reader.bits(8), 0xa5u);
    EXPECT_TRUE(reader.ok());
  }
}
