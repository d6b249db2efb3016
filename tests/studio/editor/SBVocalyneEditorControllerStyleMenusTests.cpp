/*
 * Covers the style and filters modes of the editor: how each opens, what it shows, and how it
 * closes back to the create mode. The style tests look at modes and visibility, while the filters
 * test plays a video and samples its colour to see that a chosen filter reaches the picture. The
 * mode can change before the views have caught up, so animations are finished before a view is
 * expected to be gone.
 */
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneVideoFiltersAccessibilityElement.h"
#include "studio/editor/SBVocalyneVideoFiltersView.h"
#include "studio/editor/panels/SBColorPickerView.h"
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "tests/studio/editor/EditorPreviewTestSupport.h"

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerStyleMenusTest : public editortest::EditorControllerTest {
 protected:
  // The base set-up has to run first, since opening the editor relies on what it prepares.
  void SetUp() override {
    EditorControllerTest::SetUp();
    openEditor(1);
  }
  SBVocalyneEditorView& host() { return editorController->mainEditorView(); }
  // Both the view's own hidden flag and its real visibility on screen are asked, since a view that
  // is not hidden can still lie outside the window.
  bool styleShown() {
    return !editorController->videoStyleView().isHidden() && driver.isVisible(editorController->videoStyleView());
  }
};

TEST_F(SBVocalyneEditorControllerStyleMenusTest, TheStyleButtonOpensTheStyleModeAndASecondPressClosesIt) {
  // Set before the mode opens, because the strip picks its pack from the project's background: a
  // name of pack 2 gives tag 2.
  project->setBackgroundColor("stylePack2PatternScaled1");
  host().styleBarButton().trigger();
  driver.finishAnimations();
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::StyleMode);
  EXPECT_TRUE(styleShown());
  EXPECT_EQ(editorController->videoStyleView().styleOptionsCollectionView().tag(), 2);

  host().styleBarButton().trigger();
  driver.finishAnimations();
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_FALSE(styleShown());
}

TEST_F(SBVocalyneEditorControllerStyleMenusTest, TheCloseButtonAndAGridTapCloseTheStyleMode) {
  editorController->didSelectStyle();
  driver.finishAnimations();
  BarButtonItem* close = editorController->navigationItem().leftBarButtonItem().get();
  ASSERT_TRUE(close);
  close->trigger();
  driver.finishAnimations();
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_FALSE(styleShown());

  editorController->didSelectStyle();
  driver.finishAnimations();
  // The tap below depends on this recogniser, which exists only while a mode asks for it.
  ASSERT_TRUE(editorController->tapScrollGesture());
  ASSERT_TRUE(driver.tap(host().mainScrollView()));
  driver.finishAnimations();
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_FALSE(styleShown());
}

TEST_F(SBVocalyneEditorControllerStyleMenusTest, ClosingWithTheColourPickerShownHidesThePickerFirstThenTheStylePicker) {
  editorController->showStyleMenu(true);
  driver.finishAnimations();
  host().showColorPickerView(true);
  driver.finishAnimations();
  ASSERT_TRUE(host().colorPickerView());

  editorController->showStyleMenu(false);
  // The mode changes at once; just the hiding of the two pickers is spread over time.
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_EQ(editorController->videoStyleView().alpha(), 1) << "the style picker waits for the colour picker";
  driver.finishAnimations();
  EXPECT_FALSE(host().colorPickerView());
  // A second round is needed because the style picker starts to hide only after the colour picker
  // has gone.
  driver.finishAnimations();
  EXPECT_TRUE(editorController->videoStyleView().isHidden());
}

class SBVocalyneEditorControllerFiltersMenuTest : public editortest::EditorPreviewTest {};

TEST_F(SBVocalyneEditorControllerFiltersMenuTest, TheFiltersModePlaysThePreviewAndAChosenFilterChangesItsPicture) {
  const QColor orange(230, 120, 30);
  openEditorWithVideo(2, orange, 6);
  // Chosen before the mode opens, so that the strip has a filter to select.
  project->setFilterType(QXVideoCompositorFilter::Sepia);
  SBVocalyneEditorView& host = editorController->mainEditorView();
  host.filterBarButton().trigger();
  ASSERT_TRUE(driver.waitFor([&] { return editorController->isPlaying(); }));
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::FiltersMode);
  SBVideoPreviewView* preview = editorController->videoPreviewView();
  ASSERT_TRUE(preview && preview->player());
  ASSERT_TRUE(driver.waitFor([&] { return preview->player()->rate() > 0; }));
  // One second of this is the start delay, so the preview is about 0.2 seconds in.
  advance(1.2);
  EXPECT_TRUE(host.previewBar().playButton().isSelected());
  CollectionView& strip = editorController->videoFiltersView().filterCollectionView();
  EXPECT_EQ(strip.indexPathForSelectedItem(), (IndexPath{0, 2})) << "the strip opens on the project's filter";
  EXPECT_EQ(editorController->videoFiltersView().filterAccessibilityElement().assetPreviewIndex(), 2);

  // The ring's animations end before the picture is looked at: frames already made
  // with the old filter play out first.
  editorController->didSelectItem(strip, IndexPath{0, 0});  // "Original"
  driver.finishAnimations();
  advance(1.0);
  EXPECT_EQ(project->filterType(), 0u);
  EXPECT_TRUE(testsupport::closeTo(shownColourOfCell(1), orange, 24)) << "unfiltered, the video shows as written";

  editorController->didSelectItem(strip, IndexPath{0, 1});  // "Noir"
  driver.finishAnimations();
  advance(1.0);
  // The stored number is the filter's own value, not its place in the strip: item 1 is stored as
  // 3, item 0 as 0.
  EXPECT_EQ(project->filterType(), 3u);
  const QColor noir = shownColourOfCell(1);
  // Grey has equal channels. The unfiltered orange has red 230 and blue 30, 200 apart, so a
  // difference under 12 cannot come from the original picture.
  EXPECT_LT(std::abs(noir.red() - noir.blue()), 12) << "Noir takes the colour out of the picture";
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

  editorController->navigationItem().leftBarButtonItem()->trigger();
  driver.finishAnimations();
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_FALSE(editorController->videoPreviewView());
  EXPECT_EQ(project->filterType(), 3u) << "closing keeps the chosen filter";
}

}  // namespace
