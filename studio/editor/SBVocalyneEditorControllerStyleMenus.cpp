// The editor's Filters and Style modes: opening and closing the filter strip and the
// style picker from the toolbar, the close buttons and the grid tap.
#include "platform/ui/lists/CollectionView.h"
#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneVideoFiltersAccessibilityElement.h"
#include "studio/editor/SBVocalyneVideoFiltersView.h"
#include "studio/editor/panels/SBColorPickerView.h"
#include "studio/project/SBVocalyneAsset.h"

using namespace platform::ui;

namespace {
// The editor for completions that may outlive it; null once it is gone.
std::function<std::shared_ptr<SBVocalyneEditorController>()> styleMenusEditor(SBVocalyneEditorController& editor) {
  // The returned function locks the editor anew at each call. Callbacks can copy it freely without
  // keeping the editor alive, and have to test its result for null.
  return [weak = std::weak_ptr<ViewController>(editor.weak_from_this())] {
    return std::static_pointer_cast<SBVocalyneEditorController>(weak.lock());
  };
}
}  // namespace

void SBVocalyneEditorController::didSelectFilter() {
  // Asks for the strip to open whatever the current mode is, whereas didSelectStyle() toggles.
  // Closing goes through showFilterMenu(false).
  mainEditorView().hideTip();
  showFilterMenu(true);
}

void SBVocalyneEditorController::didPressCloseFilters() { showFilterMenu(false); }

// The preview plays once built; the strip shows the project's filter once it is in.
void SBVocalyneEditorController::showFilterMenu(bool show) {
  SBVocalyneEditorView& host = mainEditorView();
  const auto editor = styleMenusEditor(*this);
  if (!show) {
    handlePreviewClose();
    leaveMenuMode();
    host.showPreviewBar(false, SBVocalyneEditorView::Filters, [editor](bool) {
      if (const auto self = editor()) self->resumeDecisionAfterMenu();
    });
    return;
  }
  enterMenuMode(FiltersMode);
  // The strip and the ring are started side by side. Marking the project's filter waits for the
  // strip alone, so it does not depend on the preview being built.
  host.showPreviewBar(true, SBVocalyneEditorView::Filters, [editor](bool) {
    if (const auto self = editor()) self->handleFilterMenuDisplay();
  });
  host.showLoadingView(true, [editor](bool) {
    const auto self = editor();
    if (!self) return;
    // Closed before its ring showed: no preview is built for it.
    if (self->currentMode() != FiltersMode) return self->mainEditorView().showLoadingView(false);
    self->preparePreviewViewWithLoop(false, false, [editor](bool success) {
      const auto self = editor();
      if (!self) return;
      // The ring is taken down whether or not the build succeeded, as it would otherwise stay over
      // the strip; playback starts on success alone.
      self->mainEditorView().showLoadingView(false, [editor, success](bool) {
        const auto self = editor();
        if (self && success) self->startPreviewPlayback();
      });
    });
  });
}

void SBVocalyneEditorController::handleFilterMenuDisplay() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return;
  const QStringList names = QXVideoCompositorFilter::filterNames();
  for (int i = 0; i < names.size(); ++i) {
    // The position in filterNames() is also the item index in the strip. If the project's type
    // matches the third name, i is 2 and item 2 of section 0 is selected. A type that matches no
    // name leaves the selection untouched.
    if (QXVideoCompositorFilter::filterFromName(names[i]) != int(project->filterType())) continue;
    filterView_->filterAccessibilityElement().setAssetPreviewIndex(i);
    // With little height, as on a phone held sideways, the chosen item is scrolled to the start of
    // the strip; otherwise it goes to the centre.
    const bool compactHeight = traitCollection().verticalSizeClass == SizeClass::Compact;
    filterView_->filterCollectionView().selectItem(
        IndexPath{0, i}, true,
        compactHeight ? CollectionView::ScrollPosition::Start : CollectionView::ScrollPosition::Centre);
    return;
  }
}

void SBVocalyneEditorController::didSelectStyle() {
  mainEditorView().hideTip();
  showStyleMenu(currentMode_ != StyleMode);
}

void SBVocalyneEditorController::didPressCloseStyle() { showStyleMenu(false); }

void SBVocalyneEditorController::showStyleMenu(bool show) {
  SBVocalyneEditorView& host = mainEditorView();
  if (show) {
    // Opening needs neither the ring nor a preview, unlike the Filters mode, so the view is shown
    // at once.
    enterMenuMode(StyleMode);
    handleFirstBackgroundColorDisplay();
    host.showStyleView(true);
    return;
  }
  handlePreviewClose();
  leaveMenuMode();
  const auto editor = styleMenusEditor(*this);
  const auto resumeReview = [editor](bool) {
    if (const auto self = editor()) self->resumeDecisionAfterMenu();
  };
  // The colour picker lies over the style view's closing, so the two go one after the other:
  // picker first, then the style view from its completion. On both paths resumeReview is passed to
  // the last animation, which means the pending decision resumes when the style view is gone.
  if (host.colorPickerView()) {
    std::weak_ptr<platform::ui::View> weakHost = host.shared_from_this();
    host.showColorPickerView(false, [weakHost, resumeReview](bool) {
      if (auto shown = std::static_pointer_cast<SBVocalyneEditorView>(weakHost.lock()))
        shown->showStyleView(false, resumeReview);
    });
  } else {
    host.showStyleView(false, resumeReview);
  }
}
