/*
 * Checks the placement, turning, scaling and clearing of SBYuvRenderer by drawing small synthetic
 * 4:2:0 frames and reading luma and chroma back. Each drawing test attaches an output buffer first
 * and then renders into it, passing a crop, an orientation, a view position and size in output
 * pixels, and whether to clear beforehand. Expected values are worked out by hand from pixel
 * centres and texel weights, except in the last test, which compares two renderings of one movie
 * byte for byte.
 */
#include "studio/composition/SBYuvRenderer.h"

#include "platform/media/MovieWriter.h"
#include "platform/media/VideoFrameDecoder.h"
#include "tests/studio/composition/YuvFrames.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>

using platform::media::PixelBuffer;
using testsupport::YuvSample;

namespace {

// The values index quadrantSamples: bit 0 means right and bit 1 means bottom, as the lookup in
// quadrants() builds them. Reordering them breaks that lookup and the 3 - q step that finds the
// diagonally opposite quadrant.
enum Quadrant { TopLeft, TopRight, BottomLeft, BottomRight };
const YuvSample quadrantSamples[4] = {{40, 90, 100}, {80, 110, 120}, {120, 130, 140}, {160, 150, 160}};

// A source whose four quadrants have their own luma and chroma, so any turn shows.
std::shared_ptr<PixelBuffer> quadrants(QSize size) {
  return testsupport::yuvFrame(size, [&](int x, int y) {
    return quadrantSamples[(x >= size.width() / 2 ? 1 : 0) + (y >= size.height() / 2 ? 2 : 0)];
  });
}

}  // namespace

TEST(SBYuvRendererTests, TurnsTheWholeSourceIntoTheOutputByOrientation) {
  struct Case {
    int orientation;
    // The source quadrant expected in each output corner. The bottom right is not listed because a
    // turn keeps opposite corners opposite, so it follows from the top left.
    Quadrant shownTopLeft, shownTopRight, shownBottomLeft;
  };
  const Case cases[] = {
      {4, TopLeft, TopRight, BottomLeft},      // upright
      {0, TopLeft, TopRight, BottomLeft},      // unknown orientations draw upright too
      {3, BottomRight, BottomLeft, TopRight},  // half turn
      {1, BottomLeft, TopLeft, BottomRight},   // quarter turn one way
      {2, TopRight, BottomRight, TopLeft},     // and the other
  };
  const QSize size(32, 32);
  const auto source = quadrants(size);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const auto output = PixelBuffer::create(size, platform::media::PixelFormat::YCbCr420BiPlanarVideoRange);
    SBYuvRenderer renderer;
    renderer.attachedPixelBuffer(output);
    renderer.renderPixelBuffer(source.get(), {}, c.orientation, {0, 0}, QSizeF(size), false);
    // With a 32 by 32 output, 8 and 24 are the middles of the quadrants, well away from the seams
    // where neighbouring texels blend.
    EXPECT_EQ(testsupport::yuvAt(*output, 8, 8), quadrantSamples[c.shownTopLeft]);
    EXPECT_EQ(testsupport::yuvAt(*output, 24, 8), quadrantSamples[c.shownTopRight]);
    EXPECT_EQ(testsupport::yuvAt(*output, 8, 24), quadrantSamples[c.shownBottomLeft]);
    // The corners stay sharp: edge texels are clamped, never mixed with the far side.
    EXPECT_EQ(testsupport::yuvAt(*output, 0, 0), quadrantSamples[c.shownTopLeft]);
    EXPECT_EQ(testsupport::yuvAt(*output, 31, 31), quadrantSamples[3 - c.shownTopLeft]);
  }
}

TEST(SBYuvRendererTests, DrawsACropOverThePixelsItsViewCoversAndLeavesTheRestAlone) {
  const auto source = quadrants({16, 16});
  const auto output = testsupport::yuvFrame({40, 40}, [](int, int) { return YuvSample{20, 60, 200}; });
  SBYuvRenderer renderer;
  renderer.attachedPixelBuffer(output);
  // The right half of the source, stretched into a view at (10.7, 6.2) of 12.9 by 20.8:
  // luma covers the pixels whose centres lie inside it, columns 11...23 and rows 6...26,
  // chroma every sample those pixels use, columns 5...11 and rows 3...13.
  renderer.renderPixelBuffer(source.get(), {0.5f, 0.0f, 1.0f, 1.0f}, 4, {10.7, 6.2}, {12.9, 20.8}, false);

  // The view runs from 10.7 to 23.6 across and from 6.2 to 27.0 down. Its middle row is about
  // 16.6, so row 10 shows the upper half of the crop and row 22 the lower.
  EXPECT_EQ(testsupport::yuvAt(*output, 15, 10), quadrantSamples[TopRight]);
  EXPECT_EQ(testsupport::yuvAt(*output, 15, 22), quadrantSamples[BottomRight]);
  EXPECT_EQ(testsupport::lumaAt(*output, 11, 7), quadrantSamples[TopRight].y);
  EXPECT_EQ(testsupport::lumaAt(*output, 23, 26), quadrantSamples[BottomRight].y);
  // One pixel beyond the left, right, top and bottom edges in turn. Column 10, for instance, has
  // its centre at 10.5, short of the view's left edge at 10.7.
  for (const QPoint outside : {QPoint(10, 10), QPoint(24, 10), QPoint(15, 5), QPoint(15, 27)}) {
    EXPECT_EQ(testsupport::lumaAt(*output, outside.x(), outside.y()), 20) << outside.x() << "," << outside.y();
  }
  EXPECT_EQ(testsupport::chromaAt(*output, 6, 4),
            std::make_pair(quadrantSamples[TopRight].cb, quadrantSamples[TopRight].cr));
  // The corner chroma samples only have to differ from the background. The samples one column
  // further out, checked next, must still hold it.
  EXPECT_NE(testsupport::chromaAt(*output, 5, 3), std::make_pair(60, 200));
  EXPECT_NE(testsupport::chromaAt(*output, 11, 13), std::make_pair(60, 200));
  EXPECT_EQ(testsupport::chromaAt(*output, 4, 3), std::make_pair(60, 200));
  EXPECT_EQ(testsupport::chromaAt(*output, 12, 13), std::make_pair(60, 200));
}

TEST(SBYuvRendererTests, APictureFillsItsWholeCellInLumaAndChromaWhateverItsEdges) {
  struct Case {
    const char* what;
    QPointF position;
    QSizeF size;
    QRect covered;  // luma pixels
  };
  // A pixel is covered when its centre lies in the view, and a centre exactly on the left or top
  // edge counts. The fractional view spans 2.5 to 22.0 across, so it takes columns 2 to 21, which
  // is 20 of them; down, 3.5 to 14.0 gives rows 3 to 13, which is 11.
  const Case cases[] = {
      {"odd right and bottom edges", {10, 10}, {25, 15}, QRect(10, 10, 25, 15)},
      {"odd left and top edges", {11, 9}, {20, 12}, QRect(11, 9, 20, 12)},
      {"fractional edges", {2.5, 3.5}, {19.5, 10.5}, QRect(2, 3, 20, 11)},
  };
  const YuvSample picture{90, 70, 180}, background{20, 128, 128};
  const auto source = testsupport::yuvFrame({16, 16}, [&](int, int) { return picture; });
  for (const Case& c : cases) {
    const auto output = testsupport::yuvFrame({48, 32}, [&](int, int) { return background; });
    SBYuvRenderer renderer;
    renderer.attachedPixelBuffer(output);
    renderer.renderPixelBuffer(source.get(), {}, 4, c.position, c.size, false);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 48; ++x) {
        const YuvSample shown = testsupport::yuvAt(*output, x, y);
        if (c.covered.contains(x, y)) {
          ASSERT_EQ(shown, picture) << c.what << " at " << x << "," << y;
        } else {
          // Only luma is compared outside the picture, because a chroma sample is shared by a 2 by
          // 2 block. With the right edge after column 34, column 35 keeps its background luma but
          // shows the picture's chroma.
          ASSERT_EQ(shown.y, background.y) << c.what << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(SBYuvRendererTests, ClearingWhitensTheWholeOutputBeforeDrawing) {
  const auto source = quadrants({8, 8});
  const auto output = testsupport::yuvFrame({32, 32}, [](int, int) { return YuvSample{20, 60, 200}; });
  SBYuvRenderer renderer;
  renderer.attachedPixelBuffer(output);
  renderer.renderPixelBuffer(source.get(), {}, 4, {8, 8}, {8, 8}, true);
  // Clearing writes luma 255 with neutral chroma, not the 235 that is nominal white in video
  // range.
  EXPECT_EQ(testsupport::yuvAt(*output, 0, 0), (YuvSample{255, 128, 128}));
  EXPECT_EQ(testsupport::yuvAt(*output, 31, 31), (YuvSample{255, 128, 128}));
  EXPECT_EQ(testsupport::yuvAt(*output, 9, 9), quadrantSamples[TopLeft]);
}

TEST(SBYuvRendererTests, ScalingBlendsNeighbouringTexels) {
  // A two-column source stretched to eight columns ramps from one luma to the other.
  const auto source = testsupport::yuvFrame({2, 2}, [](int x, int) { return YuvSample{x ? 200 : 40, 128, 128}; });
  const auto output = PixelBuffer::create({8, 2}, platform::media::PixelFormat::YCbCr420BiPlanarVideoRange);
  SBYuvRenderer renderer;
  renderer.attachedPixelBuffer(output);
  renderer.renderPixelBuffer(source.get(), {}, 4, {0, 0}, {8, 2}, false);
  EXPECT_EQ(testsupport::lumaAt(*output, 0, 0), 40);
  EXPECT_EQ(testsupport::lumaAt(*output, 7, 0), 200);
  int previous = 0;
  for (int x = 0; x < 8; ++x) {
    EXPECT_GE(testsupport::lumaAt(*output, x, 0), previous);
    previous = testsupport::lumaAt(*output, x, 0);
  }
  // Column 3 has its centre at 3.5 / 8 of the width, or 0.875 source texels. Measured from the
  // first texel's centre at 0.5 that is 0.375, hence 3/8 of the way from 40 to 200, which is 100.
  EXPECT_NEAR(testsupport::lumaAt(*output, 3, 0), 40 + (200 - 40) * 3 / 8, 3);
}

TEST(SBYuvRendererTests, TurnsPointsOnTheCentreVerticalLikeAnyOther) {
  QPointF points[] = {{0.5, 0.0}, {0.5, 1.0}, {0.0, 0.0}};
  // Turns the three points in place about the middle of the unit square. Orientation 2 takes (x,
  // y) to (1 - y, x), so (0.5, 0) becomes (1, 0.5).
  SBYuvRenderer::rotateTextureCoord(points, 3, 2);
  EXPECT_EQ(points[0], QPointF(1.0, 0.5));
  EXPECT_EQ(points[1], QPointF(0.0, 0.5));
  EXPECT_EQ(points[2], QPointF(1.0, 0.0));
}

TEST(SBYuvRendererTests, HalvingAveragesEachBlockOfFourTexels) {
  // Each 2 by 2 luma block holds 10, 20, 30 and 41; chroma alternates the same way by column.
  const auto source = testsupport::yuvFrame({8, 8}, [](int x, int y) {
    const int inBlock = x % 2 + 2 * (y % 2);
    // The extra 1 on the last texel makes the block sum 101, whose quarter, 25.25, must come out
    // as 25. Chroma columns alternate between 60 and 100, so each halved sample averages to 80.
    return YuvSample{10 + 10 * inBlock + (inBlock == 3), 60 + 40 * (x / 2 % 2), 100};
  });
  const auto output = PixelBuffer::create({4, 4}, platform::media::PixelFormat::YCbCr420BiPlanarVideoRange);
  SBYuvRenderer renderer;
  renderer.attachedPixelBuffer(output);
  renderer.renderPixelBuffer(source.get(), {}, 4, {0, 0}, {4, 4}, false);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(testsupport::lumaAt(*output, x, y), 25) << x << "," << y;
  }
  EXPECT_EQ(testsupport::chromaAt(*output, 0, 0), std::make_pair(80, 100));
  EXPECT_EQ(testsupport::chromaAt(*output, 1, 1), std::make_pair(80, 100));
}

// A take drawn into a cell of half its size looks the same whether the renderer halves
// the whole decoded frame or the decoder hands the frame over at the cell's size: a
// picture of noise, so that any difference of rounding or filter shows.
TEST(SBYuvRendererTests, ATakeDecodedAtItsCellSizeDrawsWhatTheWholeTakeDrawsThere) {
  const testsupport::TemporaryHome home;
  const QString path = home.path() + QStringLiteral("/noise.mov");
  const QSize take(64, 48), cell(32, 24);
  {
    // The writer lives in this inner scope, so the movie is finished and the writer released
    // before the decoders open the file.
    platform::media::MovieWriterSettings settings;
    settings.video = platform::media::VideoEncoderSettings{.size = take};
    settings.videoInputFormat = platform::media::PixelFormat::YCbCr420BiPlanarVideoRange;
    auto writer = platform::media::MovieWriter::create(path, settings, {}, nullptr);
    ASSERT_TRUE(writer);
    // A fixed seed gives the same noise on every run, and unsigned overflow simply wraps. The
    // remainders keep luma within 16 to 235 and chroma within 16 to 240, the video range.
    unsigned state = 1;
    const auto noise = testsupport::yuvFrame(take, [&](int, int) {
      state = state * 1103515245 + 12345;
      return YuvSample{int(16 + (state >> 16) % 220), int(16 + (state >> 8) % 225), int(16 + state % 225)};
    });
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer->appendVideo(noise, platform::media::MediaTime(i, 30)));
    writer->markVideoFinished();
    ASSERT_TRUE(writer->finish());
  }
  const auto format = platform::media::PixelFormat::YCbCr420BiPlanarVideoRange;
  const auto whole = platform::media::VideoFrameDecoder::open(path, 1, format, nullptr);
  // A second decoder is needed because setOutputSize changes the size of the frames it hands over,
  // while the first must keep delivering the whole 64 by 48 take.
  const auto fitted = platform::media::VideoFrameDecoder::open(path, 1, format, nullptr);
  ASSERT_TRUE(whole && fitted);
  fitted->setOutputSize(cell);
  SBYuvRenderer renderer;
  const auto drawn = [&](platform::media::VideoFrameDecoder& decoder) {
    const auto output = PixelBuffer::create(take, format);
    renderer.attachedPixelBuffer(output);
    // Both drawings put the middle of the three frames into the same 32 by 24 cell at the top
    // right. Clearing gives the pixels outside the cell known values, so entire planes can be
    // compared.
    renderer.renderPixelBuffer(decoder.frameAtTime(platform::media::MediaTime(1, 30)).get(), {}, 4,
                               {double(cell.width()), 0}, QSizeF(cell), true);
    return output;
  };
  const auto fromWhole = drawn(*whole);
  const auto fromFitted = drawn(*fitted);
  PixelBuffer::ScopedLock readWhole(*fromWhole, PixelBuffer::LockMode::ReadOnly);
  PixelBuffer::ScopedLock readFitted(*fromFitted, PixelBuffer::LockMode::ReadOnly);
  for (int plane = 0; plane < 2; ++plane) {
    for (int y = 0; y < fromWhole->heightOfPlane(plane); ++y) {
      // Rows are compared one at a time, over visible bytes only, since bytesPerRow may include
      // padding. Chroma holds two bytes per sample, hence the factor plane + 1: 64 luma bytes, or
      // 32 samples of 2 bytes.
      EXPECT_EQ(std::memcmp(fromWhole->constBaseAddress(plane) + y * fromWhole->bytesPerRow(plane),
                            fromFitted->constBaseAddress(plane) + y * fromFitted->bytesPerRow(plane),
                            std::size_t(fromWhole->widthOfPlane(plane) * (plane + 1))),
                0)
          << "plane " << plane << ", row " << y;
    }
  }
}
