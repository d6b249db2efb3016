/*
 * Opens the editor with its watermark panel showing and lets a test reach the watermark layer, the
 * rows of the panel's settings table and the watermark's pixels in the window. A test calls
 * openPanel first, which also ends the slide-in animation. settingsCell and watermarkOnScreen lay
 * the window out again before they look, so a change made just before is taken in.
 */
#pragma once

#include "platform/ui/lists/TableView.h"
#include "studio/editor/panels/SBVocalyneWatermarkController.h"
#include "studio/editor/panels/SBVocalyneWatermarkView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"

#include <QImage>
#include <QString>

namespace watermarktest {

// The editor over a 2x2 project with its watermark panel slid in.
class WatermarkPanelTest : public editortest::EditorControllerTest {
 protected:
  SBVocalyneWatermarkController& openPanel() {
    openEditor();
    editorController->showWatemarkMenu(true);
    driver.finishAnimations();
    window->layoutIfNeeded();
    return *editorController->watermarkPanel();
  }
  SBWatermark& layer() const { return *editorController->gridView().watermarkView(); }
  platform::ui::TableView& settingsTable() const {
    return editorController->watermarkPanel()->watermarkView().watermarkTableView();
  }
  // The settings row's cell, scrolled into view.
  template <typename Cell>
  Cell& settingsCell(int section, int row) {
    settingsTable().scrollToRow({section, row}, platform::ui::TableView::ScrollPosition::Middle, false);
    window->layoutIfNeeded();
    auto* cell = dynamic_cast<Cell*>(settingsTable().cellForRow({section, row}));
    EXPECT_NE(cell, nullptr) << "row " << section << "," << row;
    return *cell;
  }
  // The watermark as shown in the window.
  QImage watermarkOnScreen() {
    window->layoutIfNeeded();
    SBVocalyneVideoView& grid = editorController->gridView();
    // The layer's frame is in the grid's coordinates and the null target turns it into the
    // window's, which the screenshot is cut by; toAlignedRect rounds outwards, so edge pixels stay
    // in.
    const QRectF shown = grid.convertRect(layer().frame(), nullptr);
    return driver.screenshot().copy(shown.toAlignedRect());
  }
};

}  // namespace watermarktest
