// The editor's part in a rotation: the shown panel is taken down before the window
// changes size and laid out again for the new size, with the trim strips refreshed.
#include "platform/ui/controllers/TransitionCoordinator.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/editor/SBVideoTimeControl.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/editor/panels/SBVocalyneWatermarkController.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"

using namespace platform::ui;

namespace {
// The host view's update of the panel that `mode` shows.
void updateEditorPanelForSize(SBVocalyneEditorView& host, int mode, const QSizeF& size, bool transition) {
  // WatermarkMode, StyleMode and SoundMode have layouts of their own. Other modes, FiltersMode
  // among them, fall to the preview menu's constraints, so a new mode with its own panel needs a
  // case here.
  switch (mode) {
    case SBVocalyneEditorController::WatermarkMode:
      return host.updateWatermarkConstraintsForSize(size, transition);
    case SBVocalyneEditorController::StyleMode:
      return host.updateStyleMenuConstraintsForSize(size, transition);
    case SBVocalyneEditorController::SoundMode:
      return host.updateVolumeConstraintsForSize(size, transition);
    default:
      return host.updatePreviewMenuConstraintsForSize(size, transition);
  }
}
}  // namespace

// The panel is laid out twice: once now with transition set to true, and once from
// finishRotationToSize() with it set to false when the coordinator has finished. In between, the
// trim strips are made transparent alongside the rotation.
void SBVocalyneEditorController::viewWillTransitionToSize(const QSizeF& size, TransitionCoordinator& coordinator) {
  SBViewController::viewWillTransitionToSize(size, coordinator);
  SBVocalyneEditorView& host = mainEditorView();
  host.hideTip();
  if (currentMode_ == WatermarkMode) gridView().removeAllEditingViews();
  updateEditorPanelForSize(host, currentMode_, size, true);
  // The coordinator runs its callbacks later, so they hold the editor weakly and do nothing if it
  // has gone by then.
  const auto weakSelf = std::weak_ptr<SBVocalyneEditorController>(
      std::static_pointer_cast<SBVocalyneEditorController>(shared_from_this()));
  coordinator.animateAlongsideTransition(
      [weakSelf] {
        if (const auto self = weakSelf.lock()) self->hideTrimStripsForRotation();
      },
      [weakSelf, size] {
        if (const auto self = weakSelf.lock()) self->finishRotationToSize(size);
      });
}

// trimMenu() hands back a reference, so the view's existence is tested first and a missing menu is
// not touched.
bool SBVocalyneEditorController::isTrimMenuShown() { return mainEditorView().trimMenuView() && !trimMenu().isHidden(); }

void SBVocalyneEditorController::hideTrimStripsForRotation() {
  if (!isTrimMenuShown()) return;
  // Just the alpha changes. The hidden flags must stay as they are, because isTrimMenuShown() and
  // refreshTrimStripsAfterRotation() read them afterwards to find out which confirmation is up.
  trimMenu().timeControl().setAlpha(0);
  SBVocalyneEditorTrimClipMenu& clipTrim = trimMenu().trimClipTimeControl();
  if (!clipTrim.isHidden()) clipTrim.timeControl().setAlpha(0);
}

void SBVocalyneEditorController::finishRotationToSize(const QSizeF& size) {
  SBVocalyneEditorView& host = mainEditorView();
  // currentMode_ is read again here, so a mode changed during the rotation gets the layout of the
  // panel now in use.
  updateEditorPanelForSize(host, currentMode_, size, false);
  if (currentMode_ == WatermarkMode) {
    if (SBVocalyneWatermarkController* panel = watermarkPanel()) panel->handleWatermarkEditDisplay();
  }
  // The tag of the options list serves as the item index in the tab list: tag 2 centres item 2 of
  // section 0, while a negative tag leaves the scroll position alone.
  if (currentMode_ == StyleMode && styleView_->styleOptionsCollectionView().tag() >= 0) {
    styleView_->styleTabCollectionView().scrollToItem(IndexPath{0, int(styleView_->styleOptionsCollectionView().tag())},
                                                      CollectionView::ScrollPosition::Centre, false);
  }
  if (isTrimMenuShown()) refreshTrimStripsAfterRotation();
  styleView_->styleTabCollectionView().setNeedsLayout();
}

// The strip of the confirmation shown, reloaded for its new width, its playhead back
// where the preview or the clip trim stands.
void SBVocalyneEditorController::refreshTrimStripsAfterRotation() {
  SBVideoTimeTrimmerControl& projectStrip = trimMenu().timeControl();
  SBVocalyneEditorTrimClipMenu& clipTrim = trimMenu().trimClipTimeControl();
  // Decided once and captured by value, so the strip reloaded here is also the one that the
  // animation brings back.
  const bool projectTrim = clipTrim.isHidden();
  if (projectTrim) {
    projectStrip.reloadTimeData();
  } else {
    clipTrim.timeControl().reloadTimeData();
  }
  const double previewTime = videoPreviewView_ ? videoPreviewView_->currentTime() : 0;
  View::animate(SBVocalyneEditorView::overlayDuration, [projectTrim, &projectStrip, &clipTrim, previewTime] {
    if (projectTrim) {
      projectStrip.updateSeekMarkerForTime(previewTime);
      projectStrip.setAlpha(1);
    } else {
      SBVideoTimeControl& clipStrip = clipTrim.timeControl();
      // The clip strip supplies its own time. Passing the same value back places the marker again
      // on the reloaded strip.
      clipStrip.updateSeekMarkerForTime(clipStrip.seekTimeValue());
      clipStrip.setAlpha(1);
    }
  });
}
