/*
 * Checks ImageDecoder::decode, which takes encoded bytes and the longest edge allowed, and gives a
 * null image for what it refuses. The inputs are built in memory and include small files that
 * declare very large sizes, so a refusal is also judged by how little resident memory grew. The
 * later tests mix such decodes with loads of the poster and a grid mask, first in turn and then on
 * two threads. They matter because QImageReader's allocation limit is one setting for the whole
 * process.
 */
#include "platform/foundation/Bundle.h"
#include "platform/image/Image.h"
#include "platform/image/ImageDecoder.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using platform::image::ImageDecoder;

namespace {

QByteArray jpeg(const QSize& size) { return testsupport::encodedPicture(size, "JPEG"); }

// A GIF of one 1 x 1 frame drawn on a canvas of `canvas`, which its decoder allocates
// whole while the reader announces the frame's size.
QByteArray gifOnCanvas(const QSize& canvas) {
  QByteArray bytes("GIF89a");
  // Writes a 16-bit size with its low byte first, as GIF stores it: 4000 is 0x0FA0 and goes out as
  // A0 0F.
  const auto edge = [&](int value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
  };
  edge(canvas.width());
  edge(canvas.height());
  // The length is passed because the literal holds zero bytes, where an append of a plain C string
  // would stop.
  bytes.append("\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 9);       // two colours, no background
  bytes.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // a frame of 1 x 1 at 0, 0
  bytes.append("\x02\x02\x44\x01\x00\x3B", 6);
  return bytes;
}

// The most resident memory grew while `work` ran, where the kernel lets the peak be
// measured again; else how much it grew by its end.
template <typename Work>
qint64 residentGrowthDuring(Work work) {
  const bool peakMeasured = testsupport::resetPeakResidentBytes();
  // Read after the peak is reset, so that what the process already held is subtracted from the
  // result.
  const qint64 before = testsupport::residentBytes();
  work();
  return (peakMeasured ? testsupport::peakResidentBytes() : testsupport::residentBytes()) - before;
}

// The studio's own pictures: a 1280-pixel poster written as the project writes it, and
// the largest of the grid masks.
struct OwnPictures {
  QTemporaryDir folder;
  // Members are initialised in the order they are declared, so `folder` must stay above `poster`.
  // The directory is removed with this object, which therefore has to outlive the loads.
  QString poster = folder.filePath("poster.png");
  QString mask;
  OwnPictures() {
    QImage picture(1280, 1280, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    picture.save(poster, "PNG");
    qint64 largest = 0;
    for (const QString& path : platform::foundation::Bundle::main().pathsForResourcesOfType("png", "grids/masks")) {
      // For a PNG the size comes from the header, so no mask is decoded just to compare areas.
      const QSize size = QImageReader(path).size();
      if (qint64(size.width()) * size.height() > largest) {
        largest = qint64(size.width()) * size.height();
        mask = path;
      }
    }
  }
};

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
      {"a GIF inside the limit", gifOnCanvas({300, 200}), {300, 200}},
      {"a tiny GIF drawn on a canvas of 4,000 x 4,000", gifOnCanvas({4000, 4000}), {}},
      {"no picture at all", QByteArray("<html>not a picture</html>"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empty data would be refused too, and a helper that failed to encode would then pass as a
    // refusal.
    ASSERT_FALSE(c.data.isEmpty());
    QImage image;
    const qint64 growth = residentGrowthDuring([&] { image = ImageDecoder::decode(c.data, 1024); });
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(image.isNull());
    } else {
      EXPECT_EQ(image.size(), c.expected);
    }
    // At four bytes a pixel a canvas of 4,000 x 4,000 takes 64,000,000 bytes, well over the
    // 33,554,432 allowed here, while an accepted 300 x 200 needs only 240,000.
    EXPECT_LT(growth, 32 * 1024 * 1024);
  }
}

TEST(ImageDecoderTest, AfterAnOutsidePictureThePosterAndTheLargestMaskStillLoad) {
  const OwnPictures own;
  ASSERT_FALSE(own.mask.isEmpty()) << "the grid masks are found";
  const int limit = QImageReader::allocationLimit();
  EXPECT_EQ(ImageDecoder::decode(jpeg({360, 360}), 2048).size(), QSize(360, 360));
  EXPECT_EQ(QImageReader::allocationLimit(), limit) << "what every other decode may allocate is unchanged";
  EXPECT_EQ(platform::image::Image::fromFile(own.poster).bitmap().size(), QSize(1280, 1280));
  const platform::image::Image mask = platform::image::Image::fromFile(own.mask);
  EXPECT_EQ(mask.bitmap().size(), QImageReader(own.mask).size()) << QFileInfo(own.mask).fileName().toStdString();
}

TEST(ImageDecoderTest, DecodesOnTwoThreadsAtOnceRefuseNothingOfEachOther) {
  const OwnPictures own;
  const QByteArray small = jpeg({64, 64});
  // The sizes lie far apart on purpose: a limit fitted to 64 x 64 would refuse 1500 x 1500 if it
  // reached the other thread.
  const QByteArray large = jpeg({1500, 1500});
  std::atomic<bool> done = false;
  std::atomic<int> smallRefused = 0;
  std::thread smallDecodes([&] {
    while (!done) smallRefused += ImageDecoder::decode(small, 2048).isNull() ? 1 : 0;
  });
  int largeRefused = 0;
  int posterRefused = 0;
  constexpr int rounds = 30;
  for (int round = 0; round < rounds; ++round) {
    largeRefused += ImageDecoder::decode(large, 2048).size() == QSize(1500, 1500) ? 0 : 1;
    posterRefused += platform::image::Image::fromFile(own.poster).isNull() ? 1 : 0;
  }
  // Must come before the join, since the thread loops until it is set. The checks wait until after
  // the join, because leaving the test with the thread still joinable would end the process.
  done = true;
  smallDecodes.join();
  EXPECT_EQ(smallRefused, 0);
  EXPECT_EQ(largeRefused, 0) << "of " << rounds << " outside pictures of 1500 x 1500";
  EXPECT_EQ(posterRefused, 0) << "of " << rounds << " loads of the 1280-pixel poster";
}
