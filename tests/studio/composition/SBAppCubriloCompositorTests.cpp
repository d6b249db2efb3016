/*
 * Feeds solid or simply patterned frames to the studio's compositor and reads back pixels of what
 * it composes. An instruction describes the drawing: source track, filter, transform, overlay,
 * watermark and tint. Most tests compose a single frame in a fresh context, while those on
 * separate filters and on the held frame keep a context over several requests. Positions are read
 * from the top-left, whereas overlay and watermark are placed from the bottom-left.
 */
#include "studio/composition/SBAppCubriloCompositor.h"
#include "studio/composition/SBVideoCompositionInstruction.h"

#include "tests/studio/composition/CompositionRequests.h"

#include <QPainter>

#include <gtest/gtest.h>

using platform::image::LazyImage;
using platform::media::MediaTime;

namespace {

// Links the instruction to its source: the frames passed with a request must be keyed by this same
// ID.
constexpr int sourceTrack = 7;

// A file render and a preview differ in two flags that are set as opposites here, with
// backgrounding on only for the file render.
std::shared_ptr<SBVideoCompositionInstruction> finalRender(bool preview = false) {
  auto instruction = std::make_shared<SBVideoCompositionInstruction>();
  instruction->setSourceTracks({sourceTrack});
  instruction->setEnableBackgrounding(!preview);
  instruction->setIsPreview(preview);
  return instruction;
}

std::shared_ptr<platform::media::PixelBuffer> solid(QSize size, QColor colour) {
  return testsupport::bgraFrame(size, [=](int, int) { return colour; });
}

bool isGrey(const QColor& c) { return c.red() == c.green() && c.green() == c.blue(); }

}  // namespace

TEST(SBAppCubriloCompositorTests, FitsOtherSizesWithWhiteMarginsOnlyInFileRenders) {
  struct Case {
    const char* name;
    QSize source;
    QSize render;
    bool preview;
    // A point outside the fitted picture. 160 by 90 in 320 by 320 becomes 320 by 180 and leaves 70
    // rows above, so (160, 40) is margin; 100 by 100 in 320 by 240 becomes 240 by 240 and leaves
    // 40 columns at each side, so (10, 120) is margin.
    QPoint margin;
    // Compared with its alpha, so 0 means fully transparent and not just black. The square source
    // shows that a file render does not always get white margins.
    QRgb marginPixel;
  };
  const Case cases[] = {
      {"wide source in a file render", {160, 90}, {320, 320}, false, {160, 40}, qRgba(255, 255, 255, 255)},
      {"wide source in the preview", {160, 90}, {320, 320}, true, {160, 40}, 0},
      {"square source in a file render", {100, 100}, {320, 240}, false, {10, 120}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto compositor = std::make_shared<SBAppCubriloCompositor>();
    const auto output = testsupport::compose(*compositor, finalRender(c.preview), c.render, MediaTime::zero(),
                                             {{sourceTrack, solid(c.source, Qt::red)}});
    ASSERT_TRUE(output);
    EXPECT_EQ(testsupport::colourAt(*output, c.render.width() / 2, c.render.height() / 2), QColor(Qt::red));
    EXPECT_EQ(testsupport::colourAt(*output, c.margin.x(), c.margin.y()).rgba(), c.marginPixel);
  }
  // The wide frame is scaled to the full width: 320 by 180, rows 70 to 249.
  auto compositor = std::make_shared<SBAppCubriloCompositor>();
  const auto output = testsupport::compose(*compositor, finalRender(), {320, 320}, MediaTime::zero(),
                                           {{sourceTrack, solid({160, 90}, Qt::red)}});
  // Reads one row inside each edge of the picture, away from rows 70 and 249, where scaling may
  // blend with the margin.
  EXPECT_EQ(testsupport::colourAt(*output, 0, 71), QColor(Qt::red));
  EXPECT_EQ(testsupport::colourAt(*output, 319, 248), QColor(Qt::red));
  EXPECT_EQ(testsupport::colourAt(*output, 0, 252), QColor(Qt::white));
}

// A preview's source may arrive at half the track's size while the track's turn,
// translation included, counts in the track's own pixels: the picture shows as the
// full-size one does, at half the size.
TEST(SBAppCubriloCompositorTests, AFrameFittedToTheRenderSizeShowsAsTheTurnedTrackDoes) {
  const auto instruction = finalRender(true);
  // Maps (x, y) to (32 - y, x), so (10, 5) goes to (27, 10). Applied unscaled to the 32 by 16
  // source, the translation of 32 would put the row y = 8 at x = 24, outside the 16 pixel wide
  // render.
  instruction->setPreferredTransform(QTransform(0, 1, -1, 0, 32, 0));  // a quarter turn of a 64 by 32 track
  // Left half red, right half blue above green: no turn or mirroring leaves this pattern
  // unchanged, so a wrong orientation shows.
  const auto halves = [](QSize size) {
    return testsupport::bgraFrame(size, [=](int x, int y) {
      return x < size.width() / 2 ? QColor(Qt::red) : y < size.height() / 2 ? QColor(Qt::blue) : QColor(Qt::green);
    });
  };
  auto compositor = std::make_shared<SBAppCubriloCompositor>();
  const auto full =
      testsupport::compose(*compositor, instruction, {32, 64}, MediaTime::zero(), {{sourceTrack, halves({64, 32})}});
  const auto fitted =
      testsupport::compose(*compositor, instruction, {16, 32}, MediaTime::zero(), {{sourceTrack, halves({32, 16})}});
  ASSERT_TRUE(full && fitted);
  for (const QPoint p : {QPoint(4, 4), QPoint(12, 4), QPoint(4, 28), QPoint(12, 28)}) {
    // A point in the half-size result corresponds to the one at twice its coordinates in the
    // full-size result.
    EXPECT_EQ(testsupport::colourAt(*fitted, p.x(), p.y()), testsupport::colourAt(*full, 2 * p.x(), 2 * p.y()))
        << p.x() << "," << p.y();
  }
}

TEST(SBAppCubriloCompositorTests, EachCompositionKeepsItsOwnFilter) {
  auto grey = finalRender();
  grey->setFilterType(QXVideoCompositorFilter::Grayscale);
  auto plain = finalRender();
  auto greyCompositor = std::make_shared<SBAppCubriloCompositor>();
  auto plainCompositor = std::make_shared<SBAppCubriloCompositor>();
  const auto greyContext = testsupport::renderContextFor(*greyCompositor, grey, {32, 32});
  const auto plainContext = testsupport::renderContextFor(*plainCompositor, plain, {32, 32});
  std::vector<std::future<testsupport::Request::Result>> greyFrames, plainFrames;
  // All eight requests are started before any is waited for, alternating between the compositors,
  // so a filter shared between them could show up in the wrong frames.
  for (int i = 0; i < 4; ++i) {
    greyFrames.push_back(testsupport::startRequest(*greyCompositor, greyContext, grey, MediaTime(i, 30),
                                                   {{sourceTrack, solid({32, 32}, Qt::red)}}));
    plainFrames.push_back(testsupport::startRequest(*plainCompositor, plainContext, plain, MediaTime(i, 30),
                                                    {{sourceTrack, solid({32, 32}, Qt::red)}}));
  }
  for (auto& frame : greyFrames) EXPECT_TRUE(isGrey(testsupport::colourAt(*frame.get().frame, 16, 16)));
  for (auto& frame : plainFrames) EXPECT_EQ(testsupport::colourAt(*frame.get().frame, 16, 16), QColor(Qt::red));
}

TEST(SBAppCubriloCompositorTests, RecomposesTheHeldFrameWithANewFilter) {
  auto instruction = finalRender(true);
  auto compositor = std::make_shared<SBAppCubriloCompositor>();
  // One context serves the whole test, so the requests belong to the same composition and a later
  // one can draw on the frame held from an earlier one.
  const auto context = testsupport::renderContextFor(*compositor, instruction, {32, 32});
  // Waits for the frame before returning, so the instruction is never changed while a request of
  // this test is running.
  const auto composeSource = [&](QColor colour) {
    return testsupport::startRequest(*compositor, context, instruction, MediaTime::zero(),
                                     {{sourceTrack, solid({32, 32}, colour)}})
        .get()
        .frame;
  };
  EXPECT_EQ(testsupport::colourAt(*composeSource(QColor(200, 40, 40)), 5, 5), QColor(200, 40, 40));
  instruction->setFilterType(QXVideoCompositorFilter::Grayscale);
  instruction->setUseLastVideoFrame(true);
  // The blue source handed in here must be ignored in favour of the red frame composed before.
  const QColor held = testsupport::colourAt(*composeSource(Qt::blue), 5, 5);
  EXPECT_TRUE(isGrey(held));
  // 42.5 + 28.6 + 2.9 is about 74, far from the grey of the blue source, which is about 18.
  EXPECT_NEAR(held.red(), 0.2125 * 200 + 0.7154 * 40 + 0.0721 * 40, 2) << "the grey of the held red frame";
  instruction->setUseLastVideoFrame(false);
  // With the flag off the new source counts again, and its grey of about 18 is below 30.
  EXPECT_LT(testsupport::colourAt(*composeSource(Qt::blue), 5, 5).red(), 30);
}

TEST(SBAppCubriloCompositorTests, FiltersTheOverlayButNotTheWatermark) {
  QImage square(8, 8, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::green);
  auto instruction = finalRender();
  instruction->setFilterType(QXVideoCompositorFilter::Grayscale);
  instruction->setOverlay(LazyImage::withBitmap(square));  // bottom-left corner
  // The same image is refilled for the watermark, and the overlay must stay green: its grey is
  // about 182, while a red one would give about 54 and fail the check for more than 150.
  square.fill(Qt::red);
  // Moves the square 24 right and 24 up in the 32 by 32 output, which puts it in rows 0 to 7
  // counted from the top.
  instruction->setWatermark(LazyImage::withBitmap(square).transformed(QTransform::fromTranslate(24, 24)));
  auto compositor = std::make_shared<SBAppCubriloCompositor>();
  const auto output = testsupport::compose(*compositor, instruction, {32, 32}, MediaTime::zero(),
                                           {{sourceTrack, solid({32, 32}, Qt::blue)}});
  ASSERT_TRUE(output);
  EXPECT_EQ(testsupport::colourAt(*output, 28, 4), QColor(Qt::red)) << "watermark, top-right";
  const QColor overlay = testsupport::colourAt(*output, 4, 28);
  EXPECT_TRUE(isGrey(overlay) && overlay.red() > 150) << "overlay, bottom-left, filtered";
  EXPECT_TRUE(isGrey(testsupport::colourAt(*output, 16, 16)));
}

TEST(SBAppCubriloCompositorTests, ScalesTheProjectTintToTheOutput) {
  // A 64 by 64 project tinted red on its left half; the render is 32 by 32.
  QImage tint(64, 64, QImage::Format_ARGB32_Premultiplied);
  tint.fill(Qt::transparent);
  QPainter(&tint).fillRect(0, 0, 32, 64, Qt::red);
  auto instruction = finalRender();
  instruction->setFilterType(QXVideoCompositorFilter::Color);
  // The tint is given in project size, twice the render size, so its red half has to shrink from
  // 32 to 16 columns.
  instruction->setColorTintImage(LazyImage::withBitmap(tint));
  auto compositor = std::make_shared<SBAppCubriloCompositor>();
  const auto output = testsupport::compose(*compositor, instruction, {32, 32}, MediaTime::zero(),
                                           {{sourceTrack, solid({32, 32}, QColor(100, 100, 100))}});
  ASSERT_TRUE(output);
  EXPECT_EQ(testsupport::colourAt(*output, 8, 16), QColor(162, 60, 60));
  // Without scaling, the red would reach across all 32 columns and colour this point too.
  EXPECT_EQ(testsupport::colourAt(*output, 24, 16), QColor(100, 100, 100));
}
