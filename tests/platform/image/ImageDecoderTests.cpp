#include "platform/image/ImageDecoder.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

using platform::image::ImageDecoder;

namespace {

QByteArray jpeg(const QSize& size) { return testsupport::encodedPicture(size, "JPEG"); }

}  // namespace

TEST(ImageDecoderTest, PicturesWithinTheLimitDecodeAndOthersAreRefusedBeforeTheirPixelsCost) {
  const struct {
    const char* name;
    QByteArray data;
    QSize expected;  // empty: refused
  } cases[] = {
      {"a picture inside the limit", jpeg({300, 200}), {300, 200}},
      {"a picture with an edge at the limit", jpeg({1024, 4}), {1024, 4}},
      {"a picture wider than the limit", jpeg({1025, 4}), {}},
      {"a tiny file declaring 65,304 x 512", testsupport::pictureDeclaring({65304, 512}), {}},
      {"a tiny file declaring 512 x 65,304", testsupport::pictureDeclaring({512, 65304}), {}},
      {"no picture at all", QByteArray("<html>not a picture</html>"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.data.isEmpty());
    const qint64 before = testsupport::residentBytes();
    const QImage image = ImageDecoder::decode(c.data, 1024);
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(image.isNull());
    } else {
      EXPECT_EQ(image.size(), c.expected);
    }
    EXPECT_LT(testsupport::residentBytes() - before, 32 * 1024 * 1024);
  }
}
