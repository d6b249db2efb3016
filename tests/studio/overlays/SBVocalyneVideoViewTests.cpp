/*
 * Checks the project video view: which cells it lays out, what it draws for empty and recorded
 * ones, how it counts clips, and how touches move the watermark. A test creates a project first
 * and setUpView then builds the view from a four-cell catalogue, because the view finds the
 * current project by itself and is not handed one. Drawing is judged by colour in a rendered
 * picture: the poster is red and the help picture blue. The host view matters for the touch test,
 * as the editing frame is added there, beside the video view and not inside it.
 */
#include "platform/foundation/GeometryText.h"
#include "platform/ui/render/Renderer.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBResizeEditingFrame.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/project/SBFrameFactory.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/ImageProbe.h"

#include <gtest/gtest.h>

namespace {

// A cell view of a kind of its own, which the spot list must not count.
class SpecialCell : public SBRecordedVideoView {};

class SBVocalyneVideoViewTests : public projecttest::ProjectTest {
 protected:
  // A four-cell project whose listed cells hold takes, with a red poster.
  std::shared_ptr<SBVocalyneAsset> projectWithTakes(std::initializer_list<int> recorded) {
    auto project = createProject(4);
    // An audio URL alone makes a clip count as recorded here; the file behind it need not exist.
    for (int spot : recorded) project->clipAssetAtIndex(spot)->setAudioURL(QUrl::fromLocalFile("/take.m4a"));
    QImage poster(project->dimension().toSize(), QImage::Format_RGB32);
    poster.fill(Qt::red);
    project->setPosterImage(platform::image::Image(poster));
    return project;
  }
  std::shared_ptr<SBVocalyneVideoView> setUpView() {
    auto view = std::make_shared<SBVocalyneVideoView>();
    host->addSubview(view);
    view->setupFrameWithDictionary(projectcatalogue());
    return view;
  }
  QVariantMap projectcatalogue() const { return projecttest::classicGridWithCells(4); }
  platform::ui::Touch touchAt(const SBVocalyneVideoView& view, QPointF point) const {
    // Points are given in the view's own coordinates and turned into the window's, so a test need
    // not care where the view sits in its host.
    return {view.convertPoint(point, nullptr)};
  }
  std::vector<std::shared_ptr<SBResizeEditingFrame>> frames() const {
    std::vector<std::shared_ptr<SBResizeEditingFrame>> found;
    for (const auto& subview : host->subviews()) {
      if (auto frame = std::dynamic_pointer_cast<SBResizeEditingFrame>(subview)) found.push_back(frame);
    }
    return found;
  }

  std::shared_ptr<platform::ui::View> host = std::make_shared<platform::ui::View>(QRectF(0, 0, 1200, 1200));
};

// The poster's red fails both bounds: its blue is 0 and its red 255.
bool blueish(const QColor& pixel) { return pixel.blue() > 150 && pixel.red() < 120; }
}  // namespace

TEST_F(SBVocalyneVideoViewTests, EmptyCellsShowTheHelpPictureAndRecordedOnesThePosterBeneath) {
  const auto project = projectWithTakes({0, 2});
  const auto view = setUpView();
  EXPECT_EQ(view->frame(), QRectF(QPointF(), project->dimension()));
  const auto cells = view->spotGrids();
  // The expected frames come from the factory itself, called with the project's size and the
  // view's catalogue, so the test holds the view to the factory and not to fixed numbers.
  const QList<QRectF> rects = SBFrameFactory(project->dimension()).generateFrames(projectcatalogue(), 10);
  ASSERT_EQ(cells.size(), 4u);
  const QImage image = platform::ui::Renderer::image(*view);
  for (size_t spot = 0; spot < cells.size(); ++spot) {
    const bool recorded = spot == 0 || spot == 2;
    const auto& cell = cells[spot];
    EXPECT_EQ(cell->frame(), rects[int(spot)]) << spot;
    EXPECT_EQ(cell->videoAsset(), project->clipAssetAtIndex(int(spot))) << spot;
    EXPECT_EQ(cell->accessibilityLabel(), QStringLiteral("Spot %1, out of, 4").arg(spot + 1));
    EXPECT_EQ(cell->accessibilityValue(), recorded ? "Video Recorded" : "Empty Spot") << spot;
    EXPECT_EQ(cell->accessibilityHint(), "Double tap to edit");
    const QPoint middle = cell->frame().center().toPoint();
    EXPECT_EQ(blueish(image.pixelColor(middle)), !recorded) << "cell " << spot;
    if (recorded) {
      EXPECT_EQ(image.pixelColor(middle), QColor(Qt::red)) << "cell " << spot;
    }
  }
}

TEST_F(SBVocalyneVideoViewTests, TheWatermarkIsDrawnAboveTheCellsAndNotListedAsOne) {
  // With a take in each cell there is no help picture that could add to or hide the white being
  // counted.
  projectWithTakes({0, 1, 2, 3});
  const auto view = setUpView();
  const QImage image = platform::ui::Renderer::image(*view);
  const auto& watermark = *view->watermarkView();
  QRectF box({}, watermark.bounds().size());
  box.moveCenter(watermark.position());
  const auto white = testsupport::near(Qt::white, 30);
  const int shown = testsupport::countWhere(image.copy(box.toRect()), white);
  EXPECT_EQ(view->spotGrids().size(), 4u);
  view->watermarkView()->setTextWaterkmarkOn(false);
  // The count with the watermark off is the baseline: it takes out whatever white the ground has,
  // and removing the layer altogether has to give the same number.
  const int hidden = testsupport::countWhere(platform::ui::Renderer::image(*view).copy(box.toRect()), white);
  EXPECT_GT(shown, hidden + 300) << "the white letters over the red poster";
  view->watermarkView()->removeFromSuperlayer();
  EXPECT_EQ(testsupport::countWhere(platform::ui::Renderer::image(*view).copy(box.toRect()), white), hidden)
      << "turned off it draws nothing";
}

TEST_F(SBVocalyneVideoViewTests, CountsFollowTheProjectsClips) {
  struct Case {
    std::vector<int> recorded;
    int recordedCount, empty;
  };
  for (const Case& c : {Case{{}, 0, 4}, Case{{1, 3}, 2, 2}, Case{{0, 1, 2, 3}, 4, 0}}) {
    // The view reads whichever project is current, so the one of the case before has to go first.
    SBAsset::reloadManagedObjectContext();
    SBVocalyneAsset::discardExistingProject();
    auto project = createProject(4);
    for (int spot : c.recorded) project->clipAssetAtIndex(spot)->setAudioURL(QUrl::fromLocalFile("/take.m4a"));
    // No frame is set up here and the view has no cells, so the counts can only come from the
    // project's clips.
    SBVocalyneVideoView view;
    EXPECT_EQ(view.currentNumberOfClipsRecorded(), c.recordedCount);
    EXPECT_EQ(view.currentNumberOfClipsEmpty(), c.empty);
    EXPECT_EQ(view.currentNumberOfSpots(), 4);
    EXPECT_EQ(view.hasAtLeastOneClipRecorded(), c.recordedCount > 0);
  }
}

TEST_F(SBVocalyneVideoViewTests, CellsWithoutClipsCountNeitherAsRecordedNorAsSpots) {
  // A project made this way has no clips, so the four cells come from the catalogue alone and stay
  // without an asset.
  auto project = SBVocalyneAsset::insertNewProject();
  ASSERT_NE(project, nullptr);
  project->setDimension({960, 960});
  const auto view = setUpView();
  const auto cells = view->spotGrids();
  ASSERT_EQ(cells.size(), 4u);
  for (const auto& cell : cells) {
    EXPECT_EQ(cell->videoAsset(), nullptr);
    EXPECT_EQ(cell->accessibilityValue(), "Empty Spot");
    EXPECT_FALSE(cell->addMediaLayer().isHidden()) << "the help picture";
  }
  EXPECT_EQ(view->currentNumberOfSpots(), 0);
  EXPECT_FALSE(view->hasAtLeastOneClipRecorded());
  // With no clips none is empty either, so a check for empty clips alone would answer true.
  EXPECT_FALSE(view->hasAllGridsFilled()) << "nothing is filled in a project without clips";
  EXPECT_FALSE(project->gridFilledNotified());
}

TEST_F(SBVocalyneVideoViewTests, SpotGridsListsOnlyPlainCellsInOrder) {
  projectWithTakes({});
  const auto view = setUpView();
  const auto cells = view->spotGrids();
  // A subclass would pass a dynamic_cast, so the list has to go by the exact type.
  view->addSubview(std::make_shared<SpecialCell>());
  view->addSubview(std::make_shared<platform::ui::View>());
  EXPECT_EQ(view->spotGrids(), cells);
}

TEST_F(SBVocalyneVideoViewTests, AllGridsFilledIsAnnouncedOnceEvenAcrossARestart) {
  auto project = projectWithTakes({0, 1, 2});
  SBVocalyneVideoView view;
  EXPECT_FALSE(view.hasAllGridsFilled());
  EXPECT_FALSE(project->gridFilledNotified());
  project->clipAssetAtIndex(3)->setAudioURL(QUrl::fromLocalFile("/take.m4a"));
  // Asking has a side effect: the first true answer marks the project as notified, and the next is
  // false though all four clips are still recorded. A caller has to act on the first answer.
  EXPECT_TRUE(view.hasAllGridsFilled());
  EXPECT_FALSE(view.hasAllGridsFilled());
  settle();
  relaunch();
  EXPECT_FALSE(view.hasAllGridsFilled());
}

TEST_F(SBVocalyneVideoViewTests, ABackgroundColourIsStoredAndTheBackgroundRedrawn) {
  auto project = projectWithTakes({});
  const auto view = setUpView();
  // Emptied so that the redraw can be seen; contents left from the setup would pass the check
  // without one.
  view->layer().setContents({});
  view->updateBackgroundColor(view->videoBackgroundColor());
  EXPECT_FALSE(view->layer().contents().isNull()) << "the same colour still redraws";
  view->updateBackgroundColor(QStringLiteral("0:0:255:1.000000"));
  EXPECT_EQ(project->backgroundColor(), "0:0:255:1.000000");
  EXPECT_EQ(view->videoSize(), project->dimension());
  EXPECT_EQ(view->frameIdentifier(), project->frameID());
}

TEST_F(SBVocalyneVideoViewTests, InWatermarkModeATouchOnTheWatermarkPutsTheEditingFrameUp) {
  projectWithTakes({});
  const auto view = setUpView();
  // Moved off the origin so that the view's and the host's coordinates differ; at (0, 0) a mix-up
  // of the two would go unseen.
  view->setFrame({QPointF(40, 30), view->bounds().size()});
  const auto& watermark = view->watermarkView();
  const QPointF onWatermark = watermark->position();

  // Watermark mode, a point on the watermark and a watermark that is on are all needed; each of
  // the next three touches lacks one.
  view->touchesBegan(touchAt(*view, onWatermark));
  EXPECT_TRUE(frames().empty()) << "only in watermark mode";
  view->setWatermarkMode(true);
  view->touchesBegan(touchAt(*view, {20, 20}));
  EXPECT_TRUE(frames().empty()) << "a touch outside the watermark";
  watermark->setTextWaterkmarkOn(false);
  view->touchesBegan(touchAt(*view, onWatermark));
  EXPECT_TRUE(frames().empty()) << "the watermark is off";
  watermark->setTextWaterkmarkOn(true);

  view->touchesBegan(touchAt(*view, onWatermark));
  ASSERT_EQ(frames().size(), 1u);
  const auto frame = frames().front();
  EXPECT_EQ(frame->bounds().size(), watermark->bounds().size() + QSizeF(32, 32));
  EXPECT_EQ(frame->center(), onWatermark + QPointF(40, 30)) << "over the watermark, in the host's coordinates";
  EXPECT_EQ(host->subviews().back(), frame) << "on top of the video view";
  EXPECT_EQ(watermark->editingFrame(), frame);

  // The first move, 30 to the left, arms the drag and is not applied. The second ends at (-60,
  // -20), which is (-30, -20) from there, and that is how far the watermark goes.
  view->touchesMoved(touchAt(*view, onWatermark + QPointF(-30, 0)));
  view->touchesMoved(touchAt(*view, onWatermark + QPointF(-60, -20)));
  view->touchesEnded(touchAt(*view, onWatermark + QPointF(-60, -20)));
  EXPECT_EQ(watermark->position(), onWatermark + QPointF(-30, -20)) << "moved by the drag past the slop";
  EXPECT_EQ(frame->center(), watermark->position() + QPointF(40, 30));
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().watermarkAttributes().value("watermarkPosition"),
            platform::foundation::GeometryText::fromPoint(watermark->position()))
      << "the move is saved when the touch ends";
  // The size is asserted so that the element at 0 exists before it is read; its value gives the
  // watermark's centre in the video view's coordinates, cut to whole numbers.
  ASSERT_EQ(frame->accessibilityElements().size(), 5);
  EXPECT_EQ(frame->accessibilityElements()[0]->accessibilityValue(), QStringLiteral("Center X: %1, Center Y: %2")
                                                                         .arg(int(watermark->position().x()))
                                                                         .arg(int(watermark->position().y())));

  view->removeAllEditingViews();
  EXPECT_TRUE(frames().empty());
  EXPECT_EQ(watermark->editingFrame(), nullptr);
}

// An empty cell's "+" sits in the middle of the cell, in wide cells as in square ones.
TEST_F(SBVocalyneVideoViewTests, EmptyCellsCentreTheirHelpPicture) {
  for (const int ratio : {0, 1}) {
    SCOPED_TRACE(ratio);
    // The ratio has to be set before the project is created, since the project's size follows from
    // it.
    SBVocalyneSettings::sharedSettings().setRatioType(ratio);
    projectWithTakes({});
    const auto view = setUpView();
    for (const auto& cell : view->spotGrids()) {
      const QRectF picture = cell->addMediaLayer().frame();
      EXPECT_LT(QLineF(picture.center(), cell->bounds().center()).length(), 1.0)
          << platform::foundation::GeometryText::fromRect(picture).toStdString() << " in "
          << platform::foundation::GeometryText::fromRect(cell->bounds()).toStdString();
    }
    view->removeFromSuperview();
  }
}

// In a circle amid four corners, with a take in the first cell: each empty cell shows
// its "+" inside its own shape, clear of the other cells', of the take and of the
// watermark in the corner.
TEST_F(SBVocalyneVideoViewTests, ShapedCellsKeepTheirHelpPictureInsideTheirOwnShape) {
  const auto circles = SBFrameFactory::frameWithIdentifier(QStringLiteral("271"));
  ASSERT_TRUE(circles);
  const auto project = SBVocalyneAsset::vocalyneAssetWithGrid(*circles);
  ASSERT_TRUE(project);
  settle();
  project->clipAssetAtIndex(0)->setAudioURL(QUrl::fromLocalFile("/take.m4a"));
  QImage poster(project->dimension().toSize(), QImage::Format_RGB32);
  poster.fill(Qt::red);
  project->setPosterImage(platform::image::Image(poster));
  auto view = std::make_shared<SBVocalyneVideoView>();
  host->addSubview(view);
  view->setupFrameWithDictionary(*circles);
  const auto cells = view->spotGrids();
  ASSERT_EQ(cells.size(), 5u);
  // framePath starts at the cell's own origin, so it is moved by the cell's place to compare it
  // with the other cells in the view's coordinates; the pictures are moved likewise.
  const auto shapeOf = [](const SBRecordedVideoView& cell) {
    return cell.videoAsset()->framePath().translated(cell.frame().topLeft());
  };
  const QPainterPath take = shapeOf(*cells[0]);
  QRectF watermark({}, view->watermarkView()->bounds().size());
  watermark.moveCenter(view->watermarkView()->position());
  // With the watermark off, keeping clear of it would prove nothing.
  ASSERT_TRUE(view->watermarkView()->watermarkOn());
  EXPECT_TRUE(cells[0]->addMediaLayer().isHidden());
  std::vector<QRectF> pictures;
  for (size_t spot = 1; spot < cells.size(); ++spot) {
    const SBRecordedVideoView& cell = *cells[spot];
    ASSERT_FALSE(cell.addMediaLayer().isHidden()) << spot;
    const QRectF picture = cell.addMediaLayer().frame().translated(cell.frame().topLeft());
    // A picture shrunk to almost nothing would fit into its shape and miss the others, so a least
    // width is asked for as well.
    EXPECT_GE(picture.width(), 60) << "cell " << spot << " shows a picture one can see";
    EXPECT_TRUE(shapeOf(cell).contains(picture)) << "cell " << spot;
    EXPECT_FALSE(take.intersects(picture)) << "cell " << spot << " covers the take";
    for (const QRectF& other : pictures) EXPECT_FALSE(other.intersects(picture)) << "cell " << spot;
    EXPECT_FALSE(watermark.intersects(picture)) << "cell " << spot << " under the watermark";
    // Added after the checks, so a picture is compared only with those before it; each pair is met
    // once and none is compared with itself.
    pictures.push_back(picture);
  }
  // As drawn: no blue of a "+" within the take's cell.
  const QImage image = platform::ui::Renderer::image(*view);
  // Looks at every second pixel both ways, a quarter of the picture, which is enough to find a "+"
  // at least 60 wide.
  int blueInTake = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      if (take.contains(QPointF(x, y)) && blueish(image.pixelColor(x, y))) ++blueInTake;
  EXPECT_EQ(blueInTake, 0);
}
