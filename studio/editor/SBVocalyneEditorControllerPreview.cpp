// The editor's take confirmation.
#include "studio/editor/SBVocalyneEditorController.h"

// The take's trim strip shows under the grid; the preview of the take in its cell
// is built by whoever opens the confirmation with a preview view.
void SBVocalyneEditorController::showConfirmRecordMenu(bool show) {
  if (show) {
    setTopBarForMode(RecordConfirmationMode);
    mainEditorView().showPreviewBar(true, SBVocalyneEditorView::RecordTrim);
    return;
  }
  setTopBarForMode(CreateMode);
  mainEditorView().showPreviewBar(false, SBVocalyneEditorView::RecordTrim);
}
