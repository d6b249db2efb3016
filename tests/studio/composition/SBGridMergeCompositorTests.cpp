/*
 * Merges takes into the cells of a small grid and reads back single pixels to see which source
 * reached them. A test starts from the plain instruction of mergeInstruction(), adds the meta,
 * mask, trim range or filter it is about, and composes it with frames keyed by track ID. Cells are
 * measured from the bottom left and pixels from the top left, so Cell::pixels() converts between
 * the two. SBGridMergeCompositor is fed YUV frames and SBGridMergeCompositorFiltered BGRA ones.
 * The last test composes nothing and only asks at which size a source frame is wanted.
 */
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/composition/SBGridMergeCompositor.h"
#include "studio/composition/SBGridMergeCompositorFiltered.h"
#include "studio/recording/SBRecordingMetadata.h"

#include "tests/studio/composition/CompositionRequests.h"
#include "tests/studio/composition/YuvFrames.h"

#include <QPainter>

#include <optional>

#include <gtest/gtest.h>

using platform::image::LazyImage;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::PixelBuffer;
using testsupport::YuvSample;

namespace {

const QSize gridMergeCompositorRenderSize(320, 240);
constexpr int backTrack = 1, takeTrack = 2, fillerTrack = 3;
const YuvSample gridMergeCompositorGrey{128, 128, 128};
const YuvSample black{16, 128, 128};
// Far enough apart that a pixel of one take can't pass for another, even within the tolerance of
// near().
const YuvSample takeColours[] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {170, 166, 16}};

MediaTime gridMergeCompositorSeconds(double s) { return MediaTime::withSeconds(s, 1000000000); }

std::shared_ptr<PixelBuffer> gridMergeCompositorSolid(QSize size, YuvSample sample) {
  return testsupport::yuvFrame(size, [=](int, int) { return sample; });
}

// Describes a plain rectangular merge with no meta, mask, filter or trim range, in which the take
// shows at any time. The back video lasts 60 s, longer than any time composed here, unless a test
// shortens it. All three tracks are listed as sources even where a test supplies frames for only
// some of them.
std::shared_ptr<SBGridMergeCompositionInstruction> mergeInstruction(const QRectF& gridRect) {
  auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
  instruction->setSourceTracks({backTrack, takeTrack, fillerTrack});
  instruction->setBackTrackID(backTrack);
  instruction->setGridTrackID(takeTrack);
  instruction->setEmptyTrackID(fillerTrack);
  instruction->setBackTrackDuration(gridMergeCompositorSeconds(60));
  instruction->setGridRect(gridRect);
  return instruction;
}

// A cell in bottom-left project pixels, seen as rows and columns of the output.
struct Cell {
  QRectF gridRect;
  QRect pixels() const {
    // Turns the vertical axis over. For the cell (160, 0, 160, 120) the top row is 240 - 120 =
    // 120, so it covers rows 120 to 239. The casts cut off fractions, so cells should have whole
    // coordinates.
    return QRect(int(gridRect.x()), gridMergeCompositorRenderSize.height() - int(gridRect.bottom()),
                 int(gridRect.width()), int(gridRect.height()));
  }
};

// The centre and one pixel inside each edge.
QList<QPoint> insidePoints(const QRect& r) {
  // QRect::right() and bottom() are the last column and row inside: 319, not 320, for a cell from
  // 160 with a width of 160. Sampling there catches a merge that is one pixel short.
  return {r.center(), QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y()),
          QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom())};
}

// Compares each channel on its own, for places where blending or conversion may round the value.
bool near(const YuvSample& a, const YuvSample& b, int tolerance = 4) {
  return std::abs(a.y - b.y) <= tolerance && std::abs(a.cb - b.cb) <= tolerance && std::abs(a.cr - b.cr) <= tolerance;
}

}  // namespace

TEST(SBGridMergeCompositorTests, MergesFourTakesOneByOneIntoATwoByTwoGrid) {
  // In output order: top left, top right, bottom left, bottom right.
  const Cell cells[] = {
      {QRectF(0, 120, 160, 120)}, {QRectF(160, 120, 160, 120)}, {QRectF(0, 0, 160, 120)}, {QRectF(160, 0, 160, 120)}};
  auto compositor = std::make_shared<SBGridMergeCompositor>();
  std::shared_ptr<PixelBuffer> composite =
      gridMergeCompositorSolid(gridMergeCompositorRenderSize, gridMergeCompositorGrey);
  for (int i = 0; i < 4; ++i) {
    // A full-frame take whose picture moves with its cell: a white marker at the cell's corner.
    const QRect cell = cells[i].pixels();
    const auto take = testsupport::yuvFrame(gridMergeCompositorRenderSize, [&](int x, int y) {
      return QRect(cell.topLeft(), QSize(8, 8)).contains(x, y) ? YuvSample{235, 128, 128} : takeColours[i];
    });
    // Each result becomes the back video of the next merge, so an error made in an early cell is
    // carried through to the end.
    composite = testsupport::compose(*compositor, mergeInstruction(cells[i].gridRect), gridMergeCompositorRenderSize,
                                     gridMergeCompositorSeconds(i), {{backTrack, composite}, {takeTrack, take}});
    ASSERT_TRUE(composite) << "take " << i;
    // The take has no captured meta and is as large as the grid, so its pixels stay where they
    // are. The marker drawn at the cell's corner must come out at that same corner, which a scaled
    // or moved take would miss.
    EXPECT_EQ(testsupport::yuvAt(*composite, cell.x() + 2, cell.y() + 2), (YuvSample{235, 128, 128}));
  }
  // Checked only after the last merge, and for exact equality: later merges must leave the
  // finished cells alone, without any drift from repeated passes.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    for (const QPoint p : insidePoints(cells[i].pixels())) {
      if (QRect(cells[i].pixels().topLeft(), QSize(8, 8)).contains(p)) continue;
      EXPECT_EQ(testsupport::yuvAt(*composite, p.x(), p.y()), takeColours[i]) << p.x() << "," << p.y();
    }
  }
}

TEST(SBGridMergeCompositorTests, PlacesCameraTakesIntoThreeUnevenCellsCroppedToTheirProportions) {
  // Left column over the full height; the right column split in two.
  const Cell cells[] = {{QRectF(0, 0, 160, 240)}, {QRectF(160, 120, 160, 120)}, {QRectF(160, 0, 160, 120)}};
  const YuvSample band{82, 90, 240};
  auto compositor = std::make_shared<SBGridMergeCompositor>();
  std::shared_ptr<PixelBuffer> composite =
      gridMergeCompositorSolid(gridMergeCompositorRenderSize, gridMergeCompositorGrey);
  for (int i = 0; i < 3; ++i) {
    // A 64 by 48 camera frame with side bands that only a 4:3 cell shows.
    const YuvSample centre = takeColours[i + 1];
    // The tall cell needs the 48 rows scaled by 5 to reach 240, and its 160 columns then show 32
    // columns of the take, 16 to 47. The bands end at column 13 and start again at 50, so they
    // fall outside. A 160 by 120 cell scales by 2.5 and shows all 64 columns, bands included.
    const auto take = testsupport::yuvFrame({64, 48}, [&](int x, int) { return x < 14 || x >= 50 ? band : centre; });
    SBRecordingMetadata::CapturedFrameMeta meta;
    meta.orientation = 4;
    meta.recordingFrame = cells[i].gridRect;
    meta.width = 320;
    auto instruction = mergeInstruction(cells[i].gridRect);
    // The captured meta is what makes this a camera take, fitted to its cell, instead of a picture
    // of the whole grid.
    instruction->setCapturedFrameMeta(meta.toDictionary());
    composite = testsupport::compose(*compositor, instruction, gridMergeCompositorRenderSize,
                                     gridMergeCompositorSeconds(i), {{backTrack, composite}, {takeTrack, take}});
    ASSERT_TRUE(composite);
  }
  const QRect tall = cells[0].pixels(), top = cells[1].pixels(), bottom = cells[2].pixels();
  // Even the leftmost and rightmost columns of the tall cell must show the centre colour, so the
  // crop has to be even on both sides.
  for (const QPoint p : insidePoints(tall)) EXPECT_EQ(testsupport::yuvAt(*composite, p.x(), p.y()), takeColours[1]);
  EXPECT_EQ(testsupport::yuvAt(*composite, top.center().x(), top.center().y()), takeColours[2]);
  EXPECT_EQ(testsupport::yuvAt(*composite, top.left() + 2, top.center().y()), band) << "4:3 cells show the whole take";
  EXPECT_EQ(testsupport::yuvAt(*composite, bottom.center().x(), bottom.center().y()), takeColours[3]);
  EXPECT_EQ(testsupport::yuvAt(*composite, bottom.right() - 2, bottom.bottom()), band);
}

TEST(SBGridMergeCompositorTests, BlendsATakeIntoAShapedCellThroughItsMask) {
  QImage mask(160, 120, QImage::Format_ARGB32_Premultiplied);
  // Black hides the take and white shows it. The mask has the size of the cell, not of the whole
  // grid.
  mask.fill(Qt::black);
  QPainter painter(&mask);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(0, 0, 160, 120));
  // Painting has to end before the image is handed on, as QPainter still holds it until then.
  painter.end();
  const Cell cell{QRectF(160, 0, 160, 120)};
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.recordingFrame = cell.gridRect;
  meta.width = 320;
  // A full-frame take of the grid's size, and a camera take that fills and centres on the cell.
  for (const bool camera : {false, true}) {
    SCOPED_TRACE(camera ? "camera take" : "full-frame take");
    auto instruction = mergeInstruction(cell.gridRect);
    instruction->setCustomFrameMask(LazyImage::withBitmap(mask));
    instruction->setCustomFrameWidth(320);
    if (camera) instruction->setCapturedFrameMeta(meta.toDictionary());
    auto compositor = std::make_shared<SBGridMergeCompositor>();
    const auto output = testsupport::compose(
        *compositor, instruction, gridMergeCompositorRenderSize, gridMergeCompositorSeconds(0),
        {{backTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, gridMergeCompositorGrey)},
         {takeTrack,
          gridMergeCompositorSolid(camera ? QSize(64, 48) : gridMergeCompositorRenderSize, takeColours[0])}});
    ASSERT_TRUE(output);
    const QRect r = cell.pixels();
    EXPECT_TRUE(near(testsupport::yuvAt(*output, r.center().x(), r.center().y()), takeColours[0]));
    // Six pixels in at mid height is just inside the ellipse, at 74/80 of its half width.
    EXPECT_TRUE(near(testsupport::yuvAt(*output, r.left() + 6, r.center().y()), takeColours[0]));
    EXPECT_TRUE(near(testsupport::yuvAt(*output, r.right() - 6, r.center().y()), takeColours[0]));
    // Four pixels in from the corner lies well outside the ellipse: (76/80)² + (56/60)² is about
    // 1.77, where the edge is at 1.
    EXPECT_TRUE(near(testsupport::yuvAt(*output, r.left() + 4, r.top() + 4), gridMergeCompositorGrey))
        << "outside the shape";
    EXPECT_TRUE(near(testsupport::yuvAt(*output, 60, 60), gridMergeCompositorGrey));
  }
}

TEST(SBGridMergeCompositorTests, ShowsTheTakeOnlyInsideItsTrimRange) {
  const Cell cell{QRectF(0, 0, 160, 120)};
  QImage ellipse(160, 120, QImage::Format_ARGB32_Premultiplied);
  // White all over, so the shape covers the full cell and the shaped merge can be checked at the
  // same points as the rectangular one.
  ellipse.fill(Qt::white);
  struct Case {
    double time;
    YuvSample rectangle, shape;
  };
  // Trim range from 1 s to 3 s.
  const Case cases[] = {
      {0.5, gridMergeCompositorGrey, gridMergeCompositorGrey},
      {2.0, takeColours[0], takeColours[0]},
      {3.0, black, black},
      {4.0, black, black},
  };
  for (const bool shaped : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (shaped ? "shaped " : "rectangle ") << c.time << " s");
      auto instruction = mergeInstruction(cell.gridRect);
      instruction->setSelectedTrimTimeRange([] {
        return MediaTimeRange{gridMergeCompositorSeconds(1), gridMergeCompositorSeconds(2)};
      });
      if (shaped) {
        instruction->setCustomFrameMask(LazyImage::withBitmap(ellipse));
        instruction->setCustomFrameWidth(320);
      }
      auto compositor = std::make_shared<SBGridMergeCompositor>();
      const auto output = testsupport::compose(
          *compositor, instruction, gridMergeCompositorRenderSize, gridMergeCompositorSeconds(c.time),
          {{backTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, gridMergeCompositorGrey)},
           {takeTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, takeColours[0])},
           {fillerTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, black)}});
      ASSERT_TRUE(output);
      const QRect r = cell.pixels();
      // The cell is the bottom-left one, so its centre lies in the lower half of the output, while
      // (240, 60) below is in the top-right cell.
      EXPECT_TRUE(near(testsupport::yuvAt(*output, r.center().x(), r.center().y()), shaped ? c.shape : c.rectangle));
      EXPECT_TRUE(near(testsupport::yuvAt(*output, 240, 60), gridMergeCompositorGrey))
          << "other cells keep the back video";
    }
  }
}

TEST(SBGridMergeCompositorTests, BlackensTheCellOfAFillRender) {
  auto instruction = mergeInstruction(QRectF(160, 120, 160, 120));
  // A fill render has no take: the grid track is 0 and only the back video and the filler are
  // sources.
  instruction->setGridTrackID(0);
  instruction->setSourceTracks({backTrack, fillerTrack});
  // An empty range at zero is over as soon as it begins, so even the frame at 0 s counts as after
  // it and gets the black cell. Without it the time 0 would not be covered by the rule for an
  // ended take.
  instruction->setSelectedTrimTimeRange([] { return MediaTimeRange{MediaTime::zero(), MediaTime::zero()}; });
  auto compositor = std::make_shared<SBGridMergeCompositor>();
  for (const double time : {0.0, 1.5}) {
    const auto output = testsupport::compose(
        *compositor, instruction, gridMergeCompositorRenderSize, gridMergeCompositorSeconds(time),
        {{backTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, gridMergeCompositorGrey)},
         {fillerTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, black)}});
    ASSERT_TRUE(output);
    EXPECT_TRUE(near(testsupport::yuvAt(*output, 240, 60), black));
    EXPECT_TRUE(near(testsupport::yuvAt(*output, 80, 180), gridMergeCompositorGrey));
  }
}

TEST(SBGridMergeCompositorTests, StandsTheFirstTakeOnWhite) {
  const Cell cell{QRectF(0, 120, 160, 120)};
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.orientation = 4;
  meta.recordingFrame = cell.gridRect;
  meta.width = 320;
  auto instruction = mergeInstruction(cell.gridRect);
  instruction->setCapturedFrameMeta(meta.toDictionary());
  auto compositor = std::make_shared<SBGridMergeCompositor>();
  // No frame is given for the back track, as when nothing has been recorded before this take. The
  // rest of the grid must then be white, not empty or black.
  const auto output =
      testsupport::compose(*compositor, instruction, gridMergeCompositorRenderSize, gridMergeCompositorSeconds(0),
                           {{takeTrack, gridMergeCompositorSolid({64, 48}, takeColours[2])}});
  ASSERT_TRUE(output);
  EXPECT_EQ(testsupport::yuvAt(*output, 80, 60), takeColours[2]);
  // One point to the right of the cell, one below it and the very last pixel of the frame.
  for (const QPoint outside : {QPoint(200, 60), QPoint(80, 200), QPoint(319, 239)}) {
    const YuvSample s = testsupport::yuvAt(*output, outside.x(), outside.y());
    // White has a luma of 235 in these frames, and rounding may only take it higher; both chroma
    // values stay neutral at 128.
    EXPECT_GE(s.y, 235) << outside.x() << "," << outside.y();
    EXPECT_NEAR(s.cb, 128, 2);
    EXPECT_NEAR(s.cr, 128, 2);
  }
}

TEST(SBGridMergeCompositorTests, ShowsTheFillerBehindATakeLongerThanTheBackVideo) {
  const Cell cell{QRectF(160, 0, 160, 120)};
  auto instruction = mergeInstruction(cell.gridRect);
  // The back video ends at 1 s and the frame is composed at 2 s. A grey back frame is still
  // supplied, so the black at (80, 60) shows that the duration decides and not whether a frame is
  // there.
  instruction->setBackTrackDuration(gridMergeCompositorSeconds(1));
  auto compositor = std::make_shared<SBGridMergeCompositor>();
  const auto output = testsupport::compose(
      *compositor, instruction, gridMergeCompositorRenderSize, gridMergeCompositorSeconds(2),
      {{backTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, gridMergeCompositorGrey)},
       {takeTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, takeColours[1])},
       {fillerTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, black)}});
  ASSERT_TRUE(output);
  EXPECT_EQ(testsupport::yuvAt(*output, 240, 180), takeColours[1]);
  EXPECT_EQ(testsupport::yuvAt(*output, 80, 60), black);
}

TEST(SBGridMergeCompositorFilteredTests, ShowsTheBackgroundOnlyStrictlyAfterTheTrimRange) {
  const auto colour = [](QColor c) {
    return testsupport::bgraFrame(gridMergeCompositorRenderSize, [=](int, int) { return c; });
  };
  struct Case {
    double time;
    QColor cell;
  };
  // At exactly 3 s this compositor shows neither the take nor the background but the back video;
  // the blue background comes only later. The unfiltered merge differs here, as it already
  // blackens the cell at its end.
  const Case cases[] = {{0.5, Qt::gray}, {2.0, Qt::red}, {3.0, Qt::gray}, {4.0, Qt::blue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    auto instruction = mergeInstruction(QRectF(0, 0, 160, 120));
    // A filter made without a type leaves the colours as they are, so the take can be compared
    // with pure red.
    instruction->setFilter(std::make_shared<QXVideoCompositorFilter>());
    // A plain colour has no size of its own, so it is cropped to the grid.
    instruction->setBackgroundImage(LazyImage::withColor(Qt::blue).cropped(QRectF(0, 0, 320, 240)));
    instruction->setSelectedTrimTimeRange([] {
      return MediaTimeRange{gridMergeCompositorSeconds(1), gridMergeCompositorSeconds(2)};
    });
    auto compositor = std::make_shared<SBGridMergeCompositorFiltered>();
    const auto output = testsupport::compose(*compositor, instruction, gridMergeCompositorRenderSize,
                                             gridMergeCompositorSeconds(c.time),
                                             {{backTrack, colour(Qt::gray)}, {takeTrack, colour(Qt::red)}});
    ASSERT_TRUE(output);
    EXPECT_EQ(testsupport::colourAt(*output, 80, 180), c.cell);
    EXPECT_EQ(testsupport::colourAt(*output, 240, 60), QColor(Qt::gray));
  }
}

TEST(SBGridMergeCompositorFilteredTests, ClearsARecycledOutputWhenNoBackImageCoversIt) {
  const auto colour = [](QColor c) {
    return testsupport::bgraFrame(gridMergeCompositorRenderSize, [=](int, int) { return c; });
  };
  auto compositor = std::make_shared<SBGridMergeCompositorFiltered>();
  auto whiteFrame = mergeInstruction(QRectF(0, 0, 160, 120));
  whiteFrame->setFilter(std::make_shared<QXVideoCompositorFilter>());
  // Both requests must use this one context, since the buffer pool belongs to it. The first result
  // is dropped at the end of its statement, which returns the buffer; keeping the frame would
  // force the pool to make a second one.
  const auto context = testsupport::renderContextFor(*compositor, whiteFrame, gridMergeCompositorRenderSize);
  // The pool's only buffer comes back holding a white frame.
  ASSERT_TRUE(testsupport::startRequest(*compositor, context, whiteFrame, gridMergeCompositorSeconds(0),
                                        {{backTrack, colour(Qt::white)}})
                  .get()
                  .frame);

  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.recordingFrame = QRectF(0, 0, 160, 120);
  // The filtered merge reads this crop, which here takes in the whole 64 by 48 frame.
  meta.recordingFrameCrop = QRectF(0, 0, 64, 48);
  meta.width = 320;
  auto firstTake = mergeInstruction(meta.recordingFrame);
  firstTake->setFilter(std::make_shared<QXVideoCompositorFilter>(QXVideoCompositorFilter::Grayscale));
  firstTake->setCapturedFrameMeta(meta.toDictionary());
  const auto take = testsupport::bgraFrame({64, 48}, [](int, int) { return QColor(200, 40, 40); });
  const auto output =
      testsupport::startRequest(*compositor, context, firstTake, gridMergeCompositorSeconds(0), {{takeTrack, take}})
          .get()
          .frame;
  ASSERT_TRUE(output);
  // Proves that the second frame was drawn into the buffer of the first; with a new buffer the
  // check for leftovers would mean little.
  EXPECT_EQ(context->pixelBufferPool()->bufferCount(), 1);
  const QColor cell = testsupport::colourAt(*output, 80, 180);
  // Equal channels show that the grayscale filter ran, and a value above 40 that the take was
  // really drawn and the cell isn't just cleared.
  EXPECT_TRUE(cell.red() == cell.green() && cell.green() == cell.blue() && cell.red() > 40) << "filtered take";
  // With no back image nothing is drawn here, so the pixel must be fully transparent instead of
  // the earlier white.
  EXPECT_EQ(testsupport::colourAt(*output, 240, 60).rgba(), 0u) << "no leftover of the recycled frame";
}

TEST(SBGridMergeCompositorTests, LeavesOutATakeWhoseStoredMetaCannotPlaceIt) {
  // Written out as stored text, with rectangles as origin and size. In order: a cell without area,
  // a cell at an undefined position, a transform that flattens everything to a point and can't be
  // inverted, and a crop without width. Each would lead to a division by zero or an undefined
  // scale if it were used to place the take.
  const QVariantMap broken[] = {
      {{"recordingFrame", "{{0, 0}, {0, 0}}"}, {"recordingFrameCrop", "{{0, 0}, {64, 48}}"}, {"width", 320}},
      {{"recordingFrame", "{{nan, 0}, {160, 120}}"}, {"recordingFrameCrop", "{{0, 0}, {64, 48}}"}, {"width", 320}},
      {{"recordingFrame", "{{0, 0}, {160, 120}}"},
       {"recordingFrameCrop", "{{0, 0}, {64, 48}}"},
       {"transform", "[0, 0, 0, 0, 0, 0]"}},
      {{"recordingFrame", "{{0, 0}, {160, 120}}"}, {"recordingFrameCrop", "{{0, 0}, {0, 48}}"}, {"width", 320}},
  };
  QImage everywhere(160, 120, QImage::Format_ARGB32_Premultiplied);
  everywhere.fill(Qt::white);
  for (const QVariantMap& meta : broken) {
    for (const bool shaped : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (shaped ? "shaped " : "rectangle ")
                                        << meta.value("recordingFrame").toString().toStdString());
      auto instruction = mergeInstruction(QRectF(0, 0, 160, 120));
      instruction->setCapturedFrameMeta(meta);
      if (shaped) {
        instruction->setCustomFrameMask(LazyImage::withBitmap(everywhere));
        instruction->setCustomFrameWidth(320);
      }
      auto compositor = std::make_shared<SBGridMergeCompositor>();
      const auto output = testsupport::compose(
          *compositor, instruction, gridMergeCompositorRenderSize, gridMergeCompositorSeconds(0),
          {{backTrack, gridMergeCompositorSolid(gridMergeCompositorRenderSize, gridMergeCompositorGrey)},
           {takeTrack, gridMergeCompositorSolid({64, 48}, takeColours[0])}});
      // Bad meta must cost only the take: the request still has to deliver a frame.
      ASSERT_TRUE(output);
      if (meta.value("recordingFrameCrop").toString() == "{{0, 0}, {0, 48}}") {
        continue;  // the merges read no crop; this one is for the filtered merge
      }
      // This point is inside the cell, so it would show the take's colour if the take had been
      // placed after all.
      EXPECT_TRUE(near(testsupport::yuvAt(*output, 80, 180), gridMergeCompositorGrey));
    }
    // The filtered merge is tried with all four, including the empty crop.
    auto filtered = mergeInstruction(QRectF(0, 0, 160, 120));
    filtered->setCapturedFrameMeta(meta);
    filtered->setFilter(std::make_shared<QXVideoCompositorFilter>());
    auto compositor = std::make_shared<SBGridMergeCompositorFiltered>();
    const auto output = testsupport::compose(
        *compositor, filtered, gridMergeCompositorRenderSize, gridMergeCompositorSeconds(0),
        {{backTrack, testsupport::bgraFrame(gridMergeCompositorRenderSize, [](int, int) { return QColor(Qt::gray); })},
         {takeTrack, testsupport::bgraFrame({64, 48}, [](int, int) { return QColor(Qt::red); })}});
    ASSERT_TRUE(output);
    EXPECT_EQ(testsupport::colourAt(*output, 80, 180), QColor(Qt::gray));
  }
}

TEST(SBGridMergeCompositorFilteredTests, FiltersTheTakeAloneButTintsTheWholeMergedFrame) {
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.recordingFrame = QRectF(0, 0, 160, 120);
  meta.recordingFrameCrop = QRectF(0, 0, 64, 48);
  meta.width = 320;
  QImage redTint(320, 240, QImage::Format_ARGB32_Premultiplied);
  redTint.fill(Qt::red);
  // The back is neutral and the take is not, so equal channels in the cell can only come from the
  // filter.
  const QColor back(100, 100, 100), take(40, 160, 60);
  for (const int type : {int(QXVideoCompositorFilter::Grayscale), int(QXVideoCompositorFilter::Color)}) {
    SCOPED_TRACE(type);
    auto filter = std::make_shared<QXVideoCompositorFilter>(type);
    // Set for both types, but only the Color type may use it: any red tint in the grayscale pass
    // would make the cell's channels unequal.
    filter->setColorTintImage(LazyImage::withBitmap(redTint));
    auto instruction = mergeInstruction(meta.recordingFrame);
    instruction->setCapturedFrameMeta(meta.toDictionary());
    instruction->setFilter(filter);
    auto compositor = std::make_shared<SBGridMergeCompositorFiltered>();
    const auto output = testsupport::compose(
        *compositor, instruction, gridMergeCompositorRenderSize, gridMergeCompositorSeconds(0),
        {{backTrack, testsupport::bgraFrame(gridMergeCompositorRenderSize, [&](int, int) { return back; })},
         {takeTrack, testsupport::bgraFrame({64, 48}, [&](int, int) { return take; })}});
    ASSERT_TRUE(output);
    const QColor cell = testsupport::colourAt(*output, 80, 180), beside = testsupport::colourAt(*output, 240, 60);
    if (type == QXVideoCompositorFilter::Grayscale) {
      EXPECT_TRUE(cell.red() == cell.green() && cell.green() == cell.blue()) << "the take is filtered";
      EXPECT_EQ(beside, back) << "the back video is not";
    } else {
      // The tint is red, so it shows as a rise in the red channel: above 80 in the cell and above
      // 140 beside it.
      EXPECT_GT(cell.red(), take.red() + 40) << "the take is tinted";
      EXPECT_GT(beside.red(), back.red() + 40) << "and so is the back video";
    }
  }
}

// A camera take comes at the size its crop fills the cell at, in the take's own axes;
// the back video and whole-grid takes come as stored.
TEST(SBGridMergeCompositorTests, AsksForACameraTakeAtTheSizeItsCellShowsIt) {
  const QSize wide(1920, 1080), tall(1080, 1920);
  struct Case {
    const char* what;
    QSize output, stored;
    QRectF cell;
    int orientation;
    qreal turn;
    int trackID;
    // A default QSize is invalid, -1 by -1, and means that no particular size is asked for.
    QSize expected;
    // Holds two corners, not a corner and a size: (0.5, 0.5, 0.5, 0.5) starts and ends at one
    // point and so crops to nothing, which asks for no size. The sliver of 1e-12 would need an
    // enormous frame to fill the cell, so the request stops at the stored size.
    std::optional<QRectF> cropCorners = std::nullopt;
  } cases[] = {
      {"a 16:9 take in a quarter of the grid", wide, wide, {0, 0, 960, 540}, 4, 0, takeTrack, {960, 540}},
      {"a 4:3 take keeps its cropped rows", wide, {1440, 1080}, {960, 540, 960, 540}, 4, 0, takeTrack, {960, 720}},
      {"a turned take in a tall cell", tall, wide, {0, 0, 540, 960}, 1, 90, takeTrack, {960, 540}},
      {"a turned take in a square cell", wide, wide, {0, 0, 540, 540}, 2, 90, takeTrack, {960, 540}},
      {"the back video", wide, wide, {0, 0, 960, 540}, 4, 0, backTrack, {}},
      {"a stored crop of a sliver", wide, wide, {0, 0, 960, 540}, 4, 0, takeTrack, wide, QRectF(0, 0, 1e-12, 1e-12)},
      {"a stored crop of nothing", wide, wide, {0, 0, 960, 540}, 4, 0, takeTrack, {}, QRectF(0.5, 0.5, 0.5, 0.5)},
  };
  // One const compositor answers all the cases, as the size depends only on the arguments and not
  // on earlier requests.
  const SBGridMergeCompositor compositor;
  for (const Case& c : cases) {
    SBRecordingMetadata::CapturedFrameMeta meta;
    meta.orientation = c.orientation;
    meta.transform = QTransform().rotate(c.turn);
    meta.recordingFrame = c.cell;
    // The cell is given in output pixels, so the width it refers to is that of the output.
    meta.width = c.output.width();
    meta.recordingFrameCropRatio = c.cropCorners;
    auto instruction = mergeInstruction(c.cell);
    instruction->setCapturedFrameMeta(meta.toDictionary());
    EXPECT_EQ(compositor.sourceFrameSize(*instruction, c.trackID, c.stored, c.output).size, c.expected) << c.what;
  }
  // Without captured meta the take is a picture of the whole grid and is used unscaled, so no size
  // is asked for although it is on the take track.
  auto wholeGrid = mergeInstruction({0, 0, 960, 540});
  EXPECT_FALSE(compositor.sourceFrameSize(*wholeGrid, takeTrack, wide, wide).size.isValid()) << "a whole-grid take";
}
