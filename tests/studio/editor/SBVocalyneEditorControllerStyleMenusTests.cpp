#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/editor/SBCenteredScrollView.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/panels/SBColorPickerView.h"
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerStyleMenusTest : public editortest::EditorControllerTest {
 protected:
  void SetUp() override {
    EditorControllerTest::SetUp();
    openEditor(1);
  }
  SBVocalyneEditorView& host() { return editorController->mainEditorView(); }
  bool styleShown() {
    return !editorController->videoStyleView().isHidden() && driver.isVisible(editorController->videoStyleView());
  }
};

TEST_F(SBVocalyneEditorControllerStyleMenusTest, TheStyleButtonOpensTheStyleModeAndASecondPressClosesIt) {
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
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_EQ(editorController->videoStyleView().alpha(), 1) << "the style picker waits for the colour picker";
  driver.finishAnimations();
  EXPECT_FALSE(host().colorPickerView());
  driver.finishAnimations();
  EXPECT_TRUE(editorController->videoStyleView().isHidden());
}

}  // namespace
