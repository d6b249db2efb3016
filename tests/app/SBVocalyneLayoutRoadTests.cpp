#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ImageView.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVideoTimeTrimmerThumbCell.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/start/SBVocalyneProjectView.h"
#include "tests/app/StudioRoadTest.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using roadtest::studioRoadTakeSeconds;

namespace {

// Where the studio's screens put their parts, in a phone window and in a wide one.
class SBVocalyneLayoutRoadTest : public roadtest::SBVocalyneStudioWindowTest {
 protected:
  static QRectF onScreen(const View& view) { return view.convertRect(view.bounds(), nullptr); }
};

// The project plays in the Preview mode with the whole grid, and the watermark in its
// corner, above the play bar.
TEST_P(SBVocalyneLayoutRoadTest, ThePreviewsPlayBarLeavesTheWholeGridInSight) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  SBVocalyneEditorController& editor = *editorScreen();
  ASSERT_TRUE(driver.tap(QStringLiteral("Preview")));
  ASSERT_TRUE(
      settleUntil([&] { return takesInput() && editor.currentMode() == SBVocalyneEditorController::PreviewMode; }));
  window->layoutIfNeeded();
  const SBVocalyneEditorView& screen = editor.mainEditorView();
  const QRectF grid = onScreen(screen.videoView());
  const QRectF bar = onScreen(screen.previewBar());
  ASSERT_TRUE(driver.isVisible(screen.previewBar()));
  EXPECT_LE(grid.bottom(), bar.top() + 0.5) << "the bar covers the grid's bottom";
  EXPECT_TRUE(onScreen(screen.mainScrollView()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(grid)) << "the grid is cut off";

  // Closing the mode gives the grid its room back.
  ASSERT_TRUE(driver.tap(QStringLiteral("Close Menu")));
  ASSERT_TRUE(
      settleUntil([&] { return takesInput() && editor.currentMode() == SBVocalyneEditorController::CreateMode; }));
  window->layoutIfNeeded();
  EXPECT_GE(onScreen(screen.mainScrollView()).bottom(), bar.bottom() - 0.5);
}

// A wide project's poster on the start menu's card is framed by itself, darkened, not
// by the empty project's 2x2 picture (which a square card shows above and below it).
TEST_P(SBVocalyneLayoutRoadTest, TheStartMenusCardFramesAWidePosterWithItself) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  // The editor's CANCEL leads back to the start menu.
  ASSERT_TRUE(driver.tap(QStringLiteral("CANCEL")));
  const auto menuShown = [&]() -> SBVocalyneProjectMenuController* {
    const auto* studio = dynamic_cast<NavigationController*>(window->rootViewController()->presentedViewController());
    return studio ? dynamic_cast<SBVocalyneProjectMenuController*>(studio->topViewController()) : nullptr;
  };
  ASSERT_TRUE(settleUntil([&] { return menuShown() != nullptr; }));
  SBVocalyneProjectMenuController* menu = menuShown();
  SBVocalyneProjectView& card = menu->projectView();
  // The card shows the wide poster (the empty project's picture is square).
  const auto poster = [&] { return card.projectImageView().image(); };
  ASSERT_TRUE(settleUntil([&] { return takesInput() && poster().width() > poster().height(); }));
  // Around it the card shows its backdrop: the poster itself, darkened.
  EXPECT_EQ(card.projectViewContainer().layer().contents().size(), poster().size());
}

// The review of a new take shows the take's pictures in its film strip: every cell in
// sight shows a picture of the take, not a plain patch.
TEST_P(SBVocalyneLayoutRoadTest, TheReviewsFilmStripShowsPictures) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
  SBVideoTimeTrimmerControl& strip = editorScreen()->trimMenu().timeControl();
  CollectionView& cells = strip.videoFrameCollectionView();
  const auto shownCells = [&] {
    std::vector<SBVideoTimeTrimmerThumbCell*> shown;
    for (const IndexPath& item : cells.indexPathsForVisibleItems())
      if (auto* cell = dynamic_cast<SBVideoTimeTrimmerThumbCell*>(cells.cellForItem(item))) shown.push_back(cell);
    return shown;
  };
  const auto allPictured = [&] {
    const auto shown = shownCells();
    return !shown.empty() && std::ranges::all_of(shown, [](const SBVideoTimeTrimmerThumbCell* cell) {
      return !cell->thumbTopImageView().image().isNull();
    });
  };
  ASSERT_TRUE(driver.isVisible(strip));
  EXPECT_TRUE(settleUntil(allPictured, 60)) << "every cell in sight gets its picture";
  window->layoutIfNeeded();
  const QImage screen = driver.screenshot();
  for (const SBVideoTimeTrimmerThumbCell* cell : shownCells()) {
    const ImageView& picture = cell->thumbTopImageView();
    const QRect area = picture.convertRect(picture.bounds(), nullptr).toAlignedRect() &
                       strip.convertRect(strip.bounds(), nullptr).toAlignedRect();
    if (area.width() < 8) continue;
    EXPECT_GT(testsupport::contrastWithin(screen, area), 1.5) << "the cell of second " << cell->currentTime();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, SBVocalyneLayoutRoadTest, roadtest::studioWindows(), roadtest::studioWindowName);

}  // namespace
