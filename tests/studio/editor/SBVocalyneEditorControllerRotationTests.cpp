/*
 * Checks that an open editor panel sits under the grid in portrait and at its right in landscape,
 * and returns to the same place when the phone turns back. One table-driven test opens each panel,
 * measures it, turns the window twice and closes it again. All rectangles are compared in window
 * coordinates, and they are read only after animations and layout have settled.
 */
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/Window.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "tests/studio/editor/SoundPanelTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerRotationTest : public editortest::SoundPanelTest {
 protected:
  // The layout pass comes last so that frames read after the call belong to the new size.
  void turn(const QSizeF& size) {
    window->transitionToSize(size);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // A null target converts to window coordinates, which lets views with different parents be
  // compared edge to edge.
  static QRectF inWindow(const View& view) { return view.convertRect(view.bounds(), nullptr); }
  QRectF grid() { return inWindow(editorController->mainEditorView().mainScrollView()); }
};

TEST_F(SBVocalyneEditorControllerRotationTest, EachPanelMovesFromUnderTheGridToItsRightWhenThePhoneTurnsAndBack) {
  openEditorWithTakes({{0, {440}}});
  SBVocalyneEditorView& host = editorController->mainEditorView();
  const QSizeF portrait = window->bounds().size();
  const QSizeF landscape = portrait.transposed();
  const struct {
    const char* name;
    int mode;
    std::function<void()> open, close;
    std::function<View*()> panel;
    double height;    // in portrait; 0: the picker's own
    bool barBetween;  // the preview bar lies between the grid and the panel in portrait
  } cases[] = {
      {"sound", SBVocalyneEditorController::SoundMode, [&] { editorController->showVolumeMenu(true); },
       [&] { editorController->showVolumeMenu(false); }, [&] { return host.volumeSoundMenu(); },
       SBVocalyneEditorView::soundPanelHeight, true},
      {"watermark", SBVocalyneEditorController::WatermarkMode, [&] { editorController->didSelectWatermark(); },
       [&] { editorController->didPressCloseWatermark(); }, [&] { return host.childWatermarkView(); },
       SBVocalyneEditorView::watermarkPanelPhoneHeight, false},
      {"filters", SBVocalyneEditorController::FiltersMode, [&] { editorController->didSelectFilter(); },
       [&] { editorController->didPressCloseFilters(); }, [&] { return host.filterView(); }, 0, false},
      {"style", SBVocalyneEditorController::StyleMode, [&] { editorController->didSelectStyle(); },
       [&] { editorController->didPressCloseStyle(); }, [&] { return host.styleView(); }, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    waitForInput();
    window->layoutIfNeeded();
    ASSERT_EQ(editorController->currentMode(), c.mode);
    View* panel = c.panel();
    ASSERT_NE(panel, nullptr);
    // Kept as the reference for the way back: after two turns the panel must have exactly this
    // rectangle again.
    const QRectF below = inWindow(*panel);
    if (c.height > 0) {
      EXPECT_EQ(below.height(), c.height);
    }
    EXPECT_EQ(below.width(), portrait.width());
    // Only the sound panel leaves room for the bar; the others touch the grid, so their gap is 0.
    const double gap = c.barBetween ? inWindow(host.previewBar()).height() : 0;
    EXPECT_EQ(grid().bottom() + gap, below.top());

    turn(landscape);
    // The turn has to move the existing view, not build a new one; the pointer is used again after
    // the second turn.
    ASSERT_EQ(c.panel(), panel);
    const QRectF beside = inWindow(*panel);
    EXPECT_EQ(beside.width(), SBVocalyneEditorView::sidePanelWidth);
    EXPECT_EQ(beside.right(), landscape.width());
    EXPECT_EQ(grid().right(), beside.left());
    EXPECT_EQ(grid().top(), beside.top());
    EXPECT_TRUE(driver.isVisible(*panel));

    turn(portrait);
    EXPECT_EQ(inWindow(*panel), below);
    EXPECT_EQ(grid().bottom() + gap, below.top());
    EXPECT_EQ(grid().right(), portrait.width());

    // Each case must end in the create mode, as the next one opens its panel from there.
    c.close();
    waitForInput();
    window->layoutIfNeeded();
    EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  }
}

}  // namespace
