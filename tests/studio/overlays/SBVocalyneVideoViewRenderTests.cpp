/*
 * Runs real merges and renders through the project video view and checks the colours that come
 * out. The first test hands a red camera take and a microphone file to the view and looks for red
 * in the cell's picture; the second renders a blue take to a file with the watermark on and off.
 * Both calls report their progress through a callback, so a test turns the run loop until the call
 * with progress 1.0 and takes the error from that one.
 */
#include "platform/foundation/StandardPaths.h"
#include "platform/ui/render/Renderer.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/project/SBMediaVideoInspector.h"
#include "tests/studio/render/RenderTestSupport.h"

#include <QDir>

using namespace rendertest;
using platform::foundation::Error;

namespace {

// The project video view over a project with real takes: merges and renders go
// through the view as the editor and the share screens call them.
class SBVocalyneVideoViewRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The inspector is set on the class and not on the test, so TearDown has to take it out again.
    SBVocalyneAsset::setVideoInspector(std::make_shared<SBMediaVideoInspector>());
  }
  void TearDown() override {
    SBVocalyneAsset::setVideoInspector(nullptr);
    RenderTest::TearDown();
  }
  std::shared_ptr<SBVocalyneVideoView> setUpView() {
    auto view = std::make_shared<SBVocalyneVideoView>();
    view->setupFrameWithDictionary(projecttest::classicGridWithCells(4));
    return view;
  }
  // The fraction of the picture at which a point of the view lies.
  QPointF fractionOf(QPointF point) const {
    // A share of width and height, not pixels, so the point holds even if the file's picture has
    // another size than the view.
    return {point.x() / project->dimension().width(), point.y() / project->dimension().height()};
  }
};

TEST_F(SBVocalyneVideoViewRenderTest, ATakeMergedThroughTheViewShowsInItsCell) {
  const auto view = setUpView();
  const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 1, Qt::red, {96, 96});
  const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);
  // How the camera screen saw the take: upright, filling the top-left cell.
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.orientation = 1;
  const QRectF cell = project->clipAssetAtIndex(0)->frame();
  // The captured frame counts y from the bottom: in a picture 960 high, a cell from y 10 to 475
  // would get y 960 - 475 = 485.
  meta.recordingFrame = QRectF(cell.x(), project->dimension().height() - cell.bottom(), cell.width(), cell.height());
  meta.width = project->dimension().width();
  project->setRecordingMetadata(QVariantMap{{SBRecordingMetadata::capturedFrameMetaKey, meta.toDictionary()}});

  std::optional<Error> failure;
  bool ended = false;
  view->applyRecordingMetadata(take(0, camera, microphone, false, seconds(0, 1)),
                               [&](const std::optional<Error>& error, const QString&, double progress) {
                                 if (progress < 1.0) return;
                                 failure = error, ended = true;
                               });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return ended; }, 120));
  ASSERT_FALSE(failure) << failure->description().toStdString();
  settle();

  // What the editor does once a take is accepted.
  const auto cells = view->spotGrids();
  cells[0]->updateThumbnailDisplay();
  view->updateBackgroundImageForFilter(0);
  const QImage shown = platform::ui::Renderer::image(*view);
  // Three quarters into a cell: clear of the white marker over the take's top-left quarter.
  const auto pointIn = [&](int spot) {
    const QRectF frame = cells[spot]->frame();
    return (frame.topLeft() + QPointF(frame.width(), frame.height()) * 0.75).toPoint();
  };
  EXPECT_TRUE(testsupport::closeTo(shown.pixelColor(pointIn(0)), Qt::red, 40))
      << "the take in its cell: " << shown.pixelColor(pointIn(0)).name().toStdString();
  EXPECT_FALSE(testsupport::closeTo(shown.pixelColor(pointIn(3)), Qt::red, 40)) << "and nowhere else";
  EXPECT_EQ(cells[0]->accessibilityValue(), QStringLiteral("Video Recorded"));
  // The merge uses up the camera's file, so nothing may read it once the take is in.
  EXPECT_FALSE(projecttest::exists(camera));
}

TEST_F(SBVocalyneVideoViewRenderTest, RendersFromTheViewCarryItsWatermarkWhereItIsPlaced) {
  recordEarlierTake(3, 1, Qt::blue);
  const QString share = platform::foundation::StandardPaths::documents();
  QDir().mkpath(share);
  QImage picture(200, 100, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  // The picture has to lie in the documents folder under the fixed name before the watermark is
  // switched to image mode and asked whether it has one.
  ASSERT_TRUE(picture.save(QDir(share).filePath(SBWatermark::pictureFileName)));
  const auto view = setUpView();
  const auto watermark = view->watermarkView();
  watermark->setWatermarkModeImage(true);
  ASSERT_TRUE(watermark->hasCustomizedWatermark());
  const QPointF centre = fractionOf(watermark->position());

  struct Case {
    const char* name;
    bool flag;
    bool on;
    bool expectRed;
  };
  // The watermark shows only if the caller's flag and the watermark's own switch are both on.
  const Case cases[] = {
      {"on", true, true, true}, {"flag off", false, true, false}, {"switched off", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    watermark->setTextWaterkmarkOn(c.on);
    const QUrl file = QUrl::fromLocalFile(path(QStringLiteral("share.mp4")));
    std::optional<Error> failure;
    bool ended = false;
    view->renderVideoAtURL(file, c.flag, std::nullopt,
                           [&](const QImage&, const std::optional<Error>& error, double progress) {
                             if (progress < 1.0) return;
                             failure = error, ended = true;
                           });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return ended; }, 120));
    ASSERT_FALSE(failure);
    EXPECT_EQ(testsupport::closeTo(colourAt(file.toLocalFile(), 0.5, centre), Qt::red, 60), c.expectRed);
    // A blank picture would have no red either, so the blue take beside the watermark has to show
    // in all three cases.
    EXPECT_TRUE(testsupport::closeTo(colourAt(file.toLocalFile(), 0.5, {0.95, 0.6}), Qt::blue, 60))
        << "the composite beside it";
  }
}

}  // namespace
