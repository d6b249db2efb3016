/*
 * Checks how a picture is scaled for use as a watermark: large enough to cover the video, with
 * neither side above 4096, and no result at all for data or a file that cannot be read.
 */
#include "studio/editor/panels/SBWatermarkPictureImport.h"
#include "tests/support/EncodedPictures.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray pictureImportPng(QSize size) { return testsupport::encodedPicture(size, "PNG"); }

TEST(SBWatermarkPictureImportTest, ResultCoversTheVideoWithinTheSideCap) {
  // To cover, the larger of the two side ratios is used. For 300x100 on 1080x1080 that is 10.8,
  // giving 3240x1080. For 6000x100 it would give a width of 64800, so the width stops at 4096 and
  // the height follows to 68.
  const struct {
    QSize picture;
    QSizeF video;
    QSize expected;
  } cases[] = {
      {{300, 100}, {1080, 1080}, {3240, 1080}},  // covers the video by its height
      {{100, 400}, {1920, 1080}, {1024, 4096}},  // covering would make it 7680 high
      {{6000, 100}, {1080, 1080}, {4096, 68}},   // decoded reduced, and its cover capped
      {{4200, 1000}, {640, 640}, {2688, 640}},   // decoded reduced, then scaled down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
    const auto result = SBWatermarkPictureImport::scaledPictureFromData(pictureImportPng(c.picture), c.video);
    ASSERT_TRUE(result);
    // One pixel either way is allowed for rounding.
    EXPECT_NEAR(result->width(), c.expected.width(), 1);
    EXPECT_NEAR(result->height(), c.expected.height(), 1);
  }
}

TEST(SBWatermarkPictureImportTest, UnreadableDataGivesNothing) {
  EXPECT_FALSE(SBWatermarkPictureImport::scaledPictureFromData({}, {640, 640}));
  EXPECT_FALSE(SBWatermarkPictureImport::scaledPictureFromData("not a picture", {640, 640}));
  EXPECT_FALSE(SBWatermarkPictureImport::scaledPictureFromFile("/no/such/picture.png", {640, 640}));
}

}  // namespace
