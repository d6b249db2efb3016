/*
 * Opens and closes the watermark panel as a child controller of the editor and presents the photo
 * picker that feeds it. Opening enters the menu mode, adds the child and brings its view in;
 * closing leaves the mode first and removes the child only when the view's completion handler
 * runs. No pointer to the panel is stored: watermarkPanel looks it up as the first child, which is
 * how closing and the picker's results reach it.
 */
#include "platform/ui/controls/BarButtonItem.h"
#include "studio/common/SBHostServices.h"
#include "studio/editor/Logging.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/panels/SBVocalyneWatermarkController.h"

using namespace platform::ui;

SBVocalyneWatermarkController* SBVocalyneEditorController::watermarkPanel() const {
  if (childViewControllers().empty()) return nullptr;
  // Gives null when the first child is some other kind of controller, so callers have to check.
  return dynamic_cast<SBVocalyneWatermarkController*>(childViewControllers().front().get());
}

void SBVocalyneEditorController::showWatemarkMenu(bool show) {
  const std::weak_ptr<ViewController> weakSelf = weak_from_this();
  if (show) {
    auto panel = SBVocalyneWatermarkController::create();
    panel->setVocalyneVideoView(&gridView());
    panel->setMainEditorController(this);
    enterMenuMode(WatermarkMode);
    addChildViewController(panel);
    panel->beginAppearanceTransition(true, true);
    // Completes the appearance transition begun above; the weak pointer makes it do nothing if the
    // panel has gone by then.
    mainEditorView().setChildWatermarkView(panel->viewPointer(), [weakPanel = std::weak_ptr(panel)](bool) {
      if (const auto shown = weakPanel.lock()) shown->endAppearanceTransition();
    });
    return;
  }
  leaveMenuMode();
  SBVocalyneWatermarkController* panel = watermarkPanel();
  if (panel) {
    panel->handleWatermarkDismissal();
    panel->beginAppearanceTransition(false, true);
  }
  mainEditorView().setChildWatermarkView(nullptr, [weakSelf](bool) {
    const auto editor = std::static_pointer_cast<SBVocalyneEditorController>(weakSelf.lock());
    if (!editor) return;
    if (SBVocalyneWatermarkController* leaving = editor->watermarkPanel()) {
      // Removal from the parent may drop the last other reference, so this one keeps the panel
      // alive until the call has returned.
      const auto keepAlive = leaving->shared_from_this();
      leaving->endAppearanceTransition();
      leaving->removeFromParentViewController();
    }
    editor->resumeDecisionAfterMenu();
  });
}

void SBVocalyneEditorController::didSelectWatermark() {
  mainEditorView().hideTip();
  showWatemarkMenu(currentMode_ != WatermarkMode);
}

void SBVocalyneEditorController::didPressCloseWatermark() { showWatemarkMenu(false); }

SBPhotoPickerFactory SBVocalyneEditorController::photoPickerFactory() const {
  // A factory set on this editor wins over the one the host supplies.
  return photoPickerFactory_ ? photoPickerFactory_ : SBHostServices::hooks().photoPicker;
}

void SBVocalyneEditorController::showPhotoPicker() {
  // A segue that can be performed takes precedence, and no factory is asked for then.
  if (performSegue(showPhotoPickerSegue)) return;
  const SBPhotoPickerFactory picker = photoPickerFactory();
  if (!picker) {
    qCWarning(lcEditor) << "no photo picker to choose a watermark picture with";
    return;
  }
  const std::weak_ptr<ViewController> weakSelf = weak_from_this();
  present(picker([weakSelf](const std::vector<SBPhotoPickerItem>& results) {
            const auto editor = std::static_pointer_cast<SBVocalyneEditorController>(weakSelf.lock());
            if (!editor) return;
            if (SBVocalyneWatermarkController* panel = editor->watermarkPanel()) {
              panel->pickerDidFinishPicking(results);
            } else {
              editor->dismiss(true);
            }
          }),
          true);
}
