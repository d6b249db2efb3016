/*
 * Drives the editor controller's handling of three collection views: the filter strip, the
 * background style tabs and the style options of the chosen tab. The tests call the controller's
 * data source, layout and selection methods directly, then check the project, the views and the
 * accessibility elements. The options view's tag carries the chosen tab, so the same option index
 * means a colour under tab 0 and a pattern under a later tab. Backgrounds are stored on the
 * project as one string, either "red:green:blue:alpha" or a pattern name, and opening the style
 * menu maps that string back to a tab and an option.
 */
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ColorPickerViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneVideoFilterCell.h"
#include "studio/editor/SBVocalyneVideoFiltersView.h"
#include "studio/editor/panels/SBColorPickerView.h"
#include "studio/editor/panels/SBVocalyneVideoStyleAccessibilityElement.h"
#include "studio/editor/panels/SBVocalyneVideoStyleCell.h"
#include "studio/editor/panels/SBVocalyneVideoStyleTabAccessibilityElement.h"
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerCollectionsTest : public editortest::EditorControllerTest {
 protected:
  // The base set-up must run before openEditor(), and the accessors below rely on the editor
  // controller being there.
  void SetUp() override {
    EditorControllerTest::SetUp();
    openEditor();
  }
  CollectionView& filters() { return editorController->videoFiltersView().filterCollectionView(); }
  CollectionView& tabs() { return editorController->videoStyleView().styleTabCollectionView(); }
  CollectionView& options() { return editorController->videoStyleView().styleOptionsCollectionView(); }
  // Calls the controller's selection handler itself and then runs the animations to their end, so
  // assertions see the settled state. A test that needs the state in between has to call
  // didSelectItem directly.
  void choose(CollectionView& collection, int item) {
    editorController->didSelectItem(collection, IndexPath{0, item});
    driver.finishAnimations();
  }
  // The layout pass after the animations gives the style views their final frames before a test
  // reads cells, offsets or selections.
  void openStyle() {
    editorController->showStyleMenu(true);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // The picker may be presented by the editor or by the navigation controller, so the editor is
  // asked first. The result is null when nothing is presented or when the presented controller is
  // of another type, which lets tests use it to check that the picker is closed.
  ColorPickerViewController* systemPicker() {
    ViewController* shown = editorController->presentedViewController();
    return dynamic_cast<ColorPickerViewController*>(shown ? shown : navigation->presentedViewController());
  }
};

// A filter's type is not its position in the strip: "Vintage" is item 5 but has type 16.
// Reordering the strip must therefore leave the name-to-type mapping alone.
TEST_F(SBVocalyneEditorControllerCollectionsTest, TheFilterStripOffersTheTwelveFiltersInOrderWithTheirTypes) {
  const struct {
    const char* name;
    int type;
  } expected[] = {{"Original", 0}, {"Noir", 3},  {"Sepia", 4},  {"Instant", 11}, {"Faded", 12}, {"Vintage", 16},
                  {"Warm", 13},    {"Film", 14}, {"Prime", 15}, {"Color", 17},   {"Soft", 1},   {"Toon", 6}};
  ASSERT_EQ(editorController->numberOfItems(filters(), 0), 12);
  for (int i = 0; i < 12; ++i) {
    auto cell =
        std::dynamic_pointer_cast<SBVocalyneVideoFilterCell>(editorController->cellForItem(filters(), IndexPath{0, i}));
    // The cast yields null for a cell of another class, so the test stops here before using it.
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->accessibilityLabel(), expected[i].name);
    EXPECT_EQ(cell->filterLabel().text(), expected[i].name);
    EXPECT_FALSE(cell->filterImage().image().isNull()) << expected[i].name;
    EXPECT_EQ(QXVideoCompositorFilter::filterFromName(expected[i].name), expected[i].type);
  }
}

TEST_F(SBVocalyneEditorControllerCollectionsTest,
       ChoosingTheCurrentFilterDoesNothingAndAnotherBlocksInputUntilTheRingHides) {
  choose(filters(), 0);  // "Original" is the new project's filter
  EXPECT_TRUE(editorController->mainEditorView().loadingView().isHidden());

  // Bypasses choose(), which would finish the animations and miss the period in which input is
  // blocked.
  editorController->didSelectItem(filters(), IndexPath{0, 1});
  EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
  driver.finishAnimations();
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_TRUE(editorController->mainEditorView().loadingView().isHidden());
  EXPECT_EQ(project->filterType(), 0u) << "without a preview the project keeps its filter";
}

// The eight tabs need 8 * 56 = 448 points. At a width of 500 the spare 52 is halved into a left
// inset of 26; at 400 nothing is spare, so the inset stops at 0 instead of going negative.
TEST_F(SBVocalyneEditorControllerCollectionsTest, TabsAre56PointsWideAndCentredWhenTheyLeaveRoom) {
  tabs().setFrame(QRectF(0, 0, 500, 52));
  EXPECT_EQ(editorController->insetForSection(tabs(), 0), QMarginsF(26, 0, 0, 0));
  tabs().setFrame(QRectF(0, 0, 400, 52));
  EXPECT_EQ(editorController->insetForSection(tabs(), 0), QMarginsF(0, 0, 0, 0));
  EXPECT_EQ(editorController->insetForSection(options(), 0), QMarginsF(8, 8, 8, 8));
  EXPECT_EQ(editorController->insetForSection(filters(), 0), QMarginsF(2, 4, 2, 0));
}

// A listed colour selects its own item, while an unlisted one such as 1:2:3 selects item 29, the
// picker. A pattern's pack number gives the tab, but the number after "Pattern" is not the option
// index: stylePack3Pattern310 is option 3. An unknown pattern name falls back to tab 0, option 0.
TEST_F(SBVocalyneEditorControllerCollectionsTest, OpeningTheStylePickerSelectsTheTabAndOptionOfTheBackground) {
  const struct {
    const char* background;
    int tab, option;
  } cases[] = {
      {"255:255:255:1.000000", 0, 0},   {"45:50:141:1.000000", 0, 2},   {"162:170:173:1.000000", 0, 28},
      {"1:2:3:1.000000", 0, 29},        {"stylePack3Pattern310", 3, 3}, {"stylePack7PatternScaled20", 7, 19},
      {"stylePackNoSuchPattern", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background);
    project->setBackgroundColor(c.background);
    openStyle();
    EXPECT_EQ(editorController->currentSelectedStyleOptionTab(), c.tab);
    EXPECT_EQ(editorController->currentSelectedStyleOption(), c.option);
    EXPECT_EQ(tabs().indexPathForSelectedItem(), (IndexPath{0, c.tab}));
    EXPECT_EQ(options().tag(), c.tab);
    EXPECT_EQ(options().indexPathForSelectedItem(), (IndexPath{0, c.option}));
    EXPECT_EQ(editorController->videoStyleView().styleAccessibilityElement().assetPreviewIndex(), c.option);
    EXPECT_EQ(editorController->videoStyleView().styleTabAccessibilityElement().assetPreviewIndex(), c.tab);
    // Closes the menu so that the next case opens it afresh and the selection is derived from the
    // new background.
    editorController->showStyleMenu(false);
    driver.finishAnimations();
  }
}

TEST_F(SBVocalyneEditorControllerCollectionsTest, TabAndOptionCellsShowPicturesColoursAndSpokenNames) {
  openStyle();
  auto colours = std::dynamic_pointer_cast<SBVocalyneVideoStyleCell>(editorController->cellForItem(tabs(), {0, 0}));
  auto lastPack = std::dynamic_pointer_cast<SBVocalyneVideoStyleCell>(editorController->cellForItem(tabs(), {0, 7}));
  auto firstPack = std::dynamic_pointer_cast<SBVocalyneVideoStyleCell>(editorController->cellForItem(tabs(), {0, 1}));
  EXPECT_EQ(colours->accessibilityLabel(), "Color Background Options");
  EXPECT_EQ(firstPack->accessibilityLabel(), "Pattern Set 1");
  EXPECT_FALSE(firstPack->styleImageView().image().isNull());
  EXPECT_FALSE(firstPack->isLineLayerHidden());
  EXPECT_TRUE(lastPack->isLineLayerHidden()) << "no divider after the last tab";

  // Setting the tag by hand replaces choosing a tab. Tag 0 gives 29 colours plus the picker at
  // index 29, and tag 4 gives the 20 patterns of a pack.
  options().setTag(0);
  options().reloadData();
  ASSERT_EQ(editorController->numberOfItems(options(), 0), 30);
  EXPECT_EQ(editorController->cellForItem(options(), {0, 2})->accessibilityLabel(), "Blue 1");
  EXPECT_EQ(editorController->cellForItem(options(), {0, 28})->accessibilityLabel(), "Gray 3");
  EXPECT_EQ(editorController->cellForItem(options(), {0, 29})->accessibilityLabel(), "Color Picker");
  options().setTag(4);
  options().reloadData();
  ASSERT_EQ(editorController->numberOfItems(options(), 0), 20);
  EXPECT_EQ(editorController->cellForItem(options(), {0, 0})->accessibilityLabel(), "Pattern 1");
}

TEST_F(SBVocalyneEditorControllerCollectionsTest, ChoosingAColourOrPatternStoresItOnTheProject) {
  openStyle();
  choose(options(), 5);
  EXPECT_EQ(project->backgroundColor(), "238:44:55:1.000000");
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

  choose(tabs(), 2);
  EXPECT_EQ(project->backgroundColor(), "238:44:55:1.000000") << "a tab alone changes nothing";
  // Index 3 is looked up in the pack of tab 2, chosen just before, so a pattern name replaces the
  // colour string.
  choose(options(), 3);
  EXPECT_EQ(project->backgroundColor(), "stylePack2Pattern214");
  EXPECT_EQ(editorController->videoStyleView().styleAccessibilityElement().assetPreviewIndex(), 3);
}

TEST_F(SBVocalyneEditorControllerCollectionsTest, SwitchingTabsResetsTheOptionsToTheStartWithoutSelectingOne) {
  openStyle();
  SBVocalyneVideoStyleAccessibilityElement& element = editorController->videoStyleView().styleAccessibilityElement();
  // 7 is a marker that differs from the reset value 0, so an unwanted reset would show.
  element.setAssetPreviewIndex(7);
  choose(tabs(), 0);
  EXPECT_EQ(element.assetPreviewIndex(), 7) << "the tab already shown changes nothing";

  // Starts from a scrolled position, as the check for offset 0 would otherwise pass without any
  // reset.
  options().setContentOffset(QPointF(300, 0));
  choose(tabs(), 5);
  EXPECT_EQ(options().tag(), 5);
  EXPECT_EQ(element.assetPreviewIndex(), 0);
  EXPECT_EQ(options().contentOffset(), QPointF(0, 0));
  EXPECT_FALSE(options().indexPathForSelectedItem().has_value());
  EXPECT_EQ(editorController->numberOfItems(options(), 0), 20);
}

TEST_F(SBVocalyneEditorControllerCollectionsTest, TheSystemColourPickerStoresAGreyAsRGBOnlyWhenItCloses) {
  project->setBackgroundColor("stylePack1Pattern1");
  openStyle();
  // The pattern background opens the menu on its pack's tab, where there is no item 29, so the
  // colours tab has to be chosen first.
  choose(tabs(), 0);
  choose(options(), 29);
  ColorPickerViewController* picker = systemPicker();
  ASSERT_TRUE(picker);
  EXPECT_FALSE(picker->supportsAlpha());
  EXPECT_EQ(picker->selectedColor(), QColor(Qt::white)) << "a pattern background starts the picker on white";

  // With no hue or saturation, the value 128/255 becomes 128 in red, green and blue once
  // converted. Picking alone leaves the project unchanged; finish() is what stores the colour.
  picker->chooseColor(QColor::fromHsvF(0, 0, 128 / 255.0));  // a grey, not given as RGB
  EXPECT_EQ(project->backgroundColor(), "stylePack1Pattern1");
  picker->finish();
  driver.finishAnimations();
  EXPECT_FALSE(systemPicker());
  EXPECT_EQ(project->backgroundColor(), "128:128:128:1.000000");
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

  choose(options(), 29);
  ASSERT_TRUE(systemPicker());
  EXPECT_EQ(systemPicker()->selectedColor(), QColor(128, 128, 128)) << "it opens on the stored colour";
}

TEST_F(SBVocalyneEditorControllerCollectionsTest, TheColourPickerPanelStoresOnReleaseAndThePickerItemOnlyHidesIt) {
  openStyle();
  SBVocalyneEditorView& host = editorController->mainEditorView();
  host.showColorPickerView(true);
  driver.finishAnimations();
  SBColorPickerView* panel = host.colorPickerView();
  ASSERT_TRUE(panel);
  // The last argument is true while the colour is still changing, and the project must not take
  // the colour yet. The same call with false stores it.
  editorController->sbColorPickerViewDidFinishPickingColor(*panel, QColor(10, 20, 30), true);
  driver.finishAnimations();
  EXPECT_NE(project->backgroundColor(), "10:20:30:1.000000");
  editorController->sbColorPickerViewDidFinishPickingColor(*panel, QColor(10, 20, 30), false);
  driver.finishAnimations();
  EXPECT_EQ(project->backgroundColor(), "10:20:30:1.000000");

  choose(options(), 29);
  EXPECT_FALSE(host.colorPickerView());
  EXPECT_FALSE(systemPicker()) << "the first choice only closes the panel";
}

// Scrolling Right steps backward, so it fails at item 0 and moves from 29 to 28. Steps past either
// end return false and keep the index, and Up is not handled.
TEST_F(SBVocalyneEditorControllerCollectionsTest, TheOptionElementStepsThroughTheOptionsAndStopsAtTheEnds) {
  openStyle();  // white: the colours tab, item 0
  SBVocalyneVideoStyleAccessibilityElement& element = editorController->videoStyleView().styleAccessibilityElement();
  EXPECT_FALSE(element.accessibilityScrollBackward());
  EXPECT_FALSE(element.accessibilityScroll(AccessibilityScrollDirection::Right));
  EXPECT_EQ(element.assetPreviewIndex(), 0);
  driver.accessibilityIncrement(element);
  EXPECT_EQ(element.assetPreviewIndex(), 1);
  EXPECT_EQ(element.accessibilityValue(), "Black");
  // The cell's frame is in the coordinates of the options view, so it is converted to the style
  // view, the space in which the element reports its own frame.
  const QRectF cell = options().cellForItem({0, 1})->frame();
  EXPECT_EQ(element.accessibilityFrameInContainerSpace(),
            options().convertRect(cell, &editorController->videoStyleView()));
  EXPECT_FALSE(element.accessibilityScroll(AccessibilityScrollDirection::Up));

  element.setAssetPreviewIndex(29);
  EXPECT_FALSE(element.accessibilityScrollForward());
  EXPECT_EQ(element.assetPreviewIndex(), 29);
  EXPECT_TRUE(element.accessibilityScroll(AccessibilityScrollDirection::Right));
  EXPECT_EQ(element.assetPreviewIndex(), 28);
  window->layoutIfNeeded();
  EXPECT_EQ(element.accessibilityValue(), "Gray 3");

  // Double-tapping lands on the cell and chooses it.
  EXPECT_FALSE(element.accessibilityActivate());
  // The element declines the activation itself, so the driver's activation is what reaches the
  // cell. Item 28 stores 162:170:173, the same pairing that opening the menu uses in reverse.
  ASSERT_TRUE(driver.accessibilityActivate(element));
  driver.finishAnimations();
  EXPECT_EQ(project->backgroundColor(), "162:170:173:1.000000");
}

}  // namespace
