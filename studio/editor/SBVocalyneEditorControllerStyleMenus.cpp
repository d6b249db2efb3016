// The editor's Filters and Style modes: opening and closing the filter strip and the
// style picker from the toolbar, the close buttons and the grid tap.
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/panels/SBColorPickerView.h"

void SBVocalyneEditorController::didSelectStyle() {
  mainEditorView().hideTip();
  showStyleMenu(currentMode_ != StyleMode);
}

void SBVocalyneEditorController::didPressCloseStyle() { showStyleMenu(false); }

void SBVocalyneEditorController::showStyleMenu(bool show) {
  SBVocalyneEditorView& host = mainEditorView();
  if (show) {
    setTopBarForMode(StyleMode);
    handleFirstBackgroundColorDisplay();
    host.showStyleView(true);
    return;
  }
  setTopBarForMode(CreateMode);
  if (host.colorPickerView()) {
    std::weak_ptr<platform::ui::View> weakHost = host.shared_from_this();
    host.showColorPickerView(false, [weakHost](bool) {
      if (auto shown = std::static_pointer_cast<SBVocalyneEditorView>(weakHost.lock())) shown->showStyleView(false);
    });
  } else {
    host.showStyleView(false);
  }
}
