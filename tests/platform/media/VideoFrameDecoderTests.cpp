/*
 * Checks how a VideoFrameDecoder fits pictures to a requested output size. The first test covers
 * the size calculation alone. The others open one file twice, set an output size on one decoder
 * only, and compare the two frame by frame at the same times. The default fitting may differ a
 * little from an averaged full frame, while the exact bicubic one must match libswscale's result
 * byte for byte.
 */
#include "platform/media/VideoFrameDecoder.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace platform::media;

namespace {

using VideoFrameDecoderTest = testsupport::TemporaryHomeTest;

}  // namespace

TEST(VideoFrameDecoderFit, KeepsTheAspectAndAllThatAnUprightOrTurnedPictureCanShow) {
  struct Case {
    QSize stored, fit, expected;
  };
  // The box may be met upright or turned, whichever allows the larger scale, and the result stays
  // in the stored orientation. For 540 by 960, the turned picture is 1080 by 1920 and fits at one
  // half, giving 960 by 540. For 1000 by 1000, the scale is 1000 / 1920 and the height 562.5,
  // rounded to 563.
  for (const Case& c : {Case{{1920, 1080}, {960, 540}, {960, 540}},      // the half-size preview
                        Case{{1920, 1080}, {540, 960}, {960, 540}},      // shown turned, at the same scale
                        Case{{1920, 1080}, {1080, 1920}, {1920, 1080}},  // turned, it fills the output whole
                        Case{{1920, 1080}, {1000, 1000}, {1000, 563}},   // an odd scale rounds to whole pixels
                        Case{{640, 360}, {960, 540}, {640, 360}},        // never scaled up
                        Case{{1920, 1080}, {}, {1920, 1080}}}) {         // no size to fit
    EXPECT_EQ(VideoFrameDecoder::fittedSize(c.stored, c.fit), c.expected) << c.fit.width() << "x" << c.fit.height();
  }
}

// The frames decoded at half size are the full-size frames halved: same colours,
// and the marker's edges in the same place.
TEST_F(VideoFrameDecoderTest, AFittedFrameShowsTheFullFrameHalved) {
  const QString path = home.path() + QStringLiteral("/take.mov");
  const testsupport::VideoSpec spec{.size = {192, 128}, .frameColours = testsupport::distinctColours(3)};
  testsupport::writeVideoFile(path, spec);
  platform::foundation::Error error;
  const auto full = VideoFrameDecoder::open(path, 1, PixelFormat::BGRA32, &error);
  const auto half = VideoFrameDecoder::open(path, 1, PixelFormat::BGRA32, &error);
  ASSERT_TRUE(full && half) << error.description().toStdString();
  half->setOutputSize(QSize(96, 64));
  EXPECT_EQ(half->size(), QSize(96, 64));
  for (int index = 0; index < 3; ++index) {
    const MediaTime time(index, spec.framesPerSecond);
    const auto large = full->frameAtTime(time);
    const auto small = half->frameAtTime(time);
    ASSERT_TRUE(large && small);
    ASSERT_EQ(small->size(), QSize(96, 64));
    PixelBuffer::ScopedLock readLarge(*large, PixelBuffer::LockMode::ReadOnly);
    PixelBuffer::ScopedLock readSmall(*small, PixelBuffer::LockMode::ReadOnly);
    int worst = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 96; ++x) {
        // Blue, green and red; the fourth byte, alpha, is left out.
        for (int channel = 0; channel < 3; ++channel) {
          const auto sample = [&](int sx, int sy) {
            return int(large->constBaseAddress()[sy * large->bytesPerRow() + sx * 4 + channel]);
          };
          // Each small pixel stands for a block of two by two: (10, 5) is compared with columns 20
          // and 21 of rows 10 and 11.
          const int mean = (sample(2 * x, 2 * y) + sample(2 * x + 1, 2 * y) + sample(2 * x, 2 * y + 1) +
                            sample(2 * x + 1, 2 * y + 1)) /
                           4;
          worst =
              std::max(worst, std::abs(small->constBaseAddress()[y * small->bytesPerRow() + x * 4 + channel] - mean));
        }
      }
    }
    // Leaves room for a scaling filter other than a plain average, but an edge shifted by a pixel
    // between strongly different colours would exceed it.
    EXPECT_LE(worst, 12) << "frame " << index;
  }
}

// An exact fit comes as a bicubic scaling compositor makes of the whole frame, to the byte.
TEST_F(VideoFrameDecoderTest, AnExactFitIsTheWholeFrameScaledBicubically) {
  const QString path = home.path() + QStringLiteral("/take.mov");
  const testsupport::VideoSpec spec{.size = {192, 128}, .frameColours = testsupport::distinctColours(3)};
  testsupport::writeVideoFile(path, spec);
  platform::foundation::Error error;
  const auto nv12 = PixelFormat::YCbCr420BiPlanarVideoRange;
  const auto exact = VideoFrameDecoder::Fitting::ExactBicubic;
  const auto whole = VideoFrameDecoder::open(path, 1, nv12, &error);
  const auto fitted = VideoFrameDecoder::open(path, 1, nv12, &error);
  ASSERT_TRUE(whole && fitted) << error.description().toStdString();
  fitted->setOutputSize(QSize(96, 64), exact);
  ASSERT_EQ(fitted->size(), QSize(96, 64));
  // The reference: same sizes, format and filter as the fitted decoder is asked for. It is created
  // once for the three frames and freed at the end.
  SwsContext* scaler =
      sws_getContext(192, 128, AV_PIX_FMT_NV12, 96, 64, AV_PIX_FMT_NV12, SWS_BICUBIC, nullptr, nullptr, nullptr);
  // NV12 at 96 by 64 has 64 rows of luma and 32 of chroma. Both are 96 bytes wide, as a chroma row
  // holds 48 pairs of Cb and Cr.
  std::vector<uint8_t> luma(96 * 64), chroma(96 * 32);
  for (int index = 0; index < 3; ++index) {
    const MediaTime time(index, spec.framesPerSecond);
    const auto large = whole->frameAtTime(time);
    const auto small = fitted->frameAtTime(time);
    ASSERT_TRUE(large && small);
    PixelBuffer::ScopedLock readLarge(*large, PixelBuffer::LockMode::ReadOnly);
    PixelBuffer::ScopedLock readSmall(*small, PixelBuffer::LockMode::ReadOnly);
    const uint8_t* from[] = {large->constBaseAddress(0), large->constBaseAddress(1), nullptr, nullptr};
    const int fromStrides[] = {int(large->bytesPerRow(0)), int(large->bytesPerRow(1)), 0, 0};
    uint8_t* to[] = {luma.data(), chroma.data(), nullptr, nullptr};
    const int toStrides[] = {96, 96, 0, 0};
    sws_scale(scaler, from, fromStrides, 0, 128, to, toStrides);
    int differing = 0;
    for (int plane = 0; plane < 2; ++plane) {
      for (int y = 0; y < (plane ? 32 : 64); ++y) {
        const uint8_t* row = small->constBaseAddress(plane) + y * small->bytesPerRow(plane);
        // Compares the 96 picture bytes of a row and steps by each side's own stride, since the
        // decoder's rows may be padded. A row counts once however many bytes differ.
        differing += std::memcmp(row, to[plane] + y * 96, 96) != 0;
      }
    }
    EXPECT_EQ(differing, 0) << "rows differing in frame " << index;
  }
  sws_freeContext(scaler);
}
