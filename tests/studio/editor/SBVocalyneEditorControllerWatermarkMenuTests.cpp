/*
 * Checks that the watermark panel opens and closes as one state across the editor, its host view
 * and its grid, and that a picked photo reaches the watermark. The open and closed expectations
 * mirror one another, so a part left behind by either change shows up. The picker test supplies
 * its own picker through a factory, keeps the completion it is given and calls it later in place
 * of a person choosing a picture.
 */
#include "platform/ui/controls/BarButtonItem.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/editor/panels/SBVocalyneWatermarkController.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"

#include <QImage>

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerWatermarkMenuTest : public editortest::EditorControllerTest {
 protected:
  void expectOpen() {
    SBVocalyneEditorView& host = editorController->mainEditorView();
    EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::WatermarkMode);
    SBVocalyneWatermarkController* panel = editorController->watermarkPanel();
    // Stops the helper here on null, because the panel is dereferenced below.
    ASSERT_NE(panel, nullptr);
    // Exactly one child shows that opening did not stack a second panel.
    EXPECT_EQ(editorController->childViewControllers().size(), 1u);
    EXPECT_EQ(host.childWatermarkView(), &panel->view());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(editorController->gridView().watermarkMode());
    EXPECT_TRUE(editorController->gridView().watermarkView()->editingFrame());
  }
  void expectClosed() {
    SBVocalyneEditorView& host = editorController->mainEditorView();
    EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
    EXPECT_EQ(editorController->watermarkPanel(), nullptr);
    EXPECT_TRUE(editorController->childViewControllers().empty());
    EXPECT_EQ(host.childWatermarkView(), nullptr);
    EXPECT_FALSE(editorController->gridView().watermarkMode());
    EXPECT_FALSE(editorController->gridView().watermarkView()->editingFrame());
  }
};

TEST_F(SBVocalyneEditorControllerWatermarkMenuTest, ToolbarButtonOpensThePanelAndTheButtonOrCloseButtonClosesIt) {
  const struct {
    const char* name;
    std::function<void(SBVocalyneEditorController&)> close;
  } closers[] = {
      {"second press",
       [](SBVocalyneEditorController& editor) { editor.mainEditorView().watermarkBarButton().trigger(); }},
      {"close button",
       [](SBVocalyneEditorController& editor) { editor.navigationItem().leftBarButtonItem()->trigger(); }},
  };
  openEditor();
  // Both ways of closing run on the same editor, so the second round also proves that the panel
  // opens again after it was closed.
  for (const auto& c : closers) {
    SCOPED_TRACE(c.name);
    editorController->mainEditorView().watermarkBarButton().trigger();
    driver.finishAnimations();
    expectOpen();
    c.close(*editorController);
    driver.finishAnimations();
    expectClosed();
  }
}

TEST_F(SBVocalyneEditorControllerWatermarkMenuTest, PhotoPickerAnswersThePanel) {
  openEditor();
  editorController->showPhotoPicker();  // without a picker nothing is shown
  EXPECT_EQ(navigation->presentedViewController(), nullptr);

  // The factory's lambda captures both locals by reference, so they have to outlive the calls to
  // showPhotoPicker.
  SBPhotoPickerCompletion answer;
  auto picker = std::make_shared<ViewController>();
  editorController->setPhotoPickerFactory([&](SBPhotoPickerCompletion completion) {
    answer = std::move(completion);
    return picker;
  });
  editorController->showWatemarkMenu(true);
  driver.finishAnimations();
  // Puts the watermark into image mode before the picture is chosen.
  editorController->gridView().watermarkView()->setWatermarkModeImage(true);

  editorController->showPhotoPicker();
  EXPECT_EQ(navigation->presentedViewController(), picker.get());
  QImage green(64, 32, QImage::Format_RGB32);
  green.fill(Qt::green);
  const QString chosen = home.path() + "/green.png";
  ASSERT_TRUE(green.save(chosen));
  // Answers with one asset whose URL points at the green file; the picker is expected to be gone
  // as soon as this call returns.
  answer({{QStringLiteral("asset-1"), QUrl::fromLocalFile(chosen)}});
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
  SBWatermark& watermark = *editorController->gridView().watermarkView();
  // The layer's picture may arrive later than the answer, so the test waits for it before it reads
  // the watermark's own picture file.
  ASSERT_TRUE(driver.waitFor([&] { return !watermark.imageLayer()->contents().isNull(); }));
  EXPECT_TRUE(QImage(SBWatermark::watermarkPictureURL().toLocalFile()).pixelColor(0, 0) == QColor(Qt::green));
}

}  // namespace
