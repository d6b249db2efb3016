// The editor's Sound mode: the sound panel as the editor's child screen.
#include "studio/editor/SBVocalyneEditorController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controllers/InteractionBlock.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"

using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

// Looks at the first child and gives null when there is none or when it is of another type. The
// sound panel is therefore found just as long as it sits first in the list of children.
SBVocalyneEditVolumeController* SBVocalyneEditorController::volumePanel() const {
  const auto& children = childViewControllers();
  return children.empty() ? nullptr : dynamic_cast<SBVocalyneEditVolumeController*>(children.front().get());
}

// Opening is a chain of callbacks: the ring appears, the preview is built, the ring goes, and
// handVolumePanelPreview() takes over. The panel can be closed in the middle of it, so the steps
// lock the weak editor again and test the mode before they touch the panel.
void SBVocalyneEditorController::showVolumeMenu(bool show) {
  SBVocalyneEditorView& host = mainEditorView();
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  if (!show) {
    handlePreviewClose();
    setupRecordViewSelectionForVolume(false);
    leaveMenuMode();
    SBVocalyneEditVolumeController* panel = volumePanel();
    // Paired with endAppearanceTransition() in the completion below. The panel stays a child until
    // its view has been taken away.
    if (panel) panel->beginAppearanceTransition(false, true);
    host.setChildVolumeView(nullptr, [weakSelf](bool) {
      const auto self = std::static_pointer_cast<SBVocalyneEditorController>(weakSelf.lock());
      // Looked up afresh, not captured, as the editor or the panel may be gone when the animation
      // ends.
      SBVocalyneEditVolumeController* leaving = self ? self->volumePanel() : nullptr;
      if (leaving) {
        leaving->endAppearanceTransition();
        leaving->removeFromParentViewController();
      }
      if (self) self->resumeDecisionAfterMenu();
    });
    return;
  }

  const auto panel = SBVocalyneEditVolumeController::create();
  panel->setMainEditorController(this);
  panel->setVocalyneVideoView(std::static_pointer_cast<SBVocalyneVideoView>(gridView().shared_from_this()));
  panel->setMainEditorView(mainEditorView_);
  // Has to come before the loading chain, whose callbacks compare the current mode with SoundMode
  // and give up when it differs.
  enterMenuMode(SoundMode);
  // The "Audio" button belongs to the panel: it exports the project's sound.
  if (const auto audio = navigationItem().leftBarButtonItem()) {
    // Held weakly, so a button that outlives the panel neither keeps it alive nor calls into it.
    audio->setAction([weakPanel = std::weak_ptr<SBVocalyneEditVolumeController>(panel)](BarButtonItem&) {
      if (const auto owner = weakPanel.lock()) owner->didSelectShareAudioFile();
    });
  }
  addChildViewController(panel);
  panel->beginAppearanceTransition(true, true);
  std::weak_ptr<SBVocalyneEditVolumeController> weakPanel = panel;
  host.setChildVolumeView(panel->viewPointer(), [weakPanel](bool) {
    if (const auto attached = weakPanel.lock()) attached->endAppearanceTransition();
  });
  host.showLoadingView(true, [weakSelf](bool) {
    const auto self = std::static_pointer_cast<SBVocalyneEditorController>(weakSelf.lock());
    if (!self) return;
    // Closed before its ring showed: no preview is built for it.
    if (self->currentMode() != SoundMode) return self->mainEditorView().showLoadingView(false);
    self->preparePreviewViewWithLoop(true, true, [weakSelf](bool success) {
      const auto prepared = std::static_pointer_cast<SBVocalyneEditorController>(weakSelf.lock());
      if (!prepared) return;
      // Without a preview the panel stays open and the grid selection is still set up, but the
      // panel is handed no preview view and isPlaying_ is left as it was.
      if (!success) {
        // The panel may have closed while its preview was built.
        if (prepared->currentMode() == SoundMode) prepared->setupRecordViewSelectionForVolume(true);
        prepared->mainEditorView().showLoadingView(false);
        return;
      }
      // Hiding the ring takes time as well, and the panel can be closed meanwhile. That is why
      // handVolumePanelPreview() checks the mode once more.
      prepared->mainEditorView().showLoadingView(false, [weakSelf](bool) {
        const auto self = std::static_pointer_cast<SBVocalyneEditorController>(weakSelf.lock());
        if (self) self->handVolumePanelPreview();
      });
    });
  });
}

// The looping preview is ready: the panel chooses its first clip and starts playback by highlighting it.
void SBVocalyneEditorController::handVolumePanelPreview() {
  SBVocalyneEditVolumeController* panel = volumePanel();
  // The Sound mode closed while the preview was built.
  if (!panel || currentMode_ != SoundMode) return handlePreviewClose();
  panel->setVideoPreviewView(videoPreviewView_);
  setupRecordViewSelectionForVolume(true);
  isPlaying_ = true;
  SBVocalyneEditorView& host = mainEditorView();
  Button& play = host.previewBar().playButton();
  play.setSelected(true);
  play.setAccessibilityLabel(localizedString(QStringLiteral("Pause")));
  play.setAccessibilityTraits(AccessibilityTraitNone);
  std::vector<std::shared_ptr<Accessible>> elements{gridView().shared_from_this()};
  // volumeSoundMenu() gives a pointer that may be null, which the test in the loop covers; the
  // other parts come from references. The grid stands first in the list, ahead of the controls.
  for (View* part : {host.volumeSoundMenu(), static_cast<View*>(&host.mediaMuteButton()),
                     static_cast<View*>(&host.previewBar()), static_cast<View*>(&host.loadingView())}) {
    if (part) elements.push_back(part->shared_from_this());
  }
  host.setAccessibilityElements(std::move(elements));
}

void SBVocalyneEditorController::didSelectVolume() {
  mainEditorView().hideTip();
  // Works as a toggle: a press in SoundMode closes the panel, and a press in another mode opens
  // it.
  showVolumeMenu(currentMode_ != SoundMode);
}

void SBVocalyneEditorController::didPressCloseVolume() { showVolumeMenu(false); }

// Input stays blocked until the progress view has gone again, or the chain is dropped.
void SBVocalyneEditorController::didPressVolumeGood() {
  // Shared by the nested callbacks, so a single block spans the whole chain and an early return in
  // one of them simply lets go of its copy.
  const auto block = std::make_shared<platform::ui::InteractionBlock>();
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  mainEditorView().showLoadingViewForProgress(true, [weakSelf, block](bool) {
    const auto self = std::static_pointer_cast<SBVocalyneEditorController>(weakSelf.lock());
    if (!self) return;
    // The preview is stopped and torn down before the audio changes are applied to the project.
    if (const auto& preview = self->videoPreviewView_) {
      preview->pause();
      preview->teardown();
    }
    SBVocalyneVideoView::applyAudioChangesWithCompletion([weakSelf, block](double progress) {
      const auto reporting = std::static_pointer_cast<SBVocalyneEditorController>(weakSelf.lock());
      if (!reporting) return;
      SBVocalyneEditorView& host = reporting->mainEditorView();
      host.loadingView().setProgress(progress);
      // The callback can come many times: 0.4 just moves the ring, while 1.0 or more closes the
      // panel and starts hiding the progress view.
      if (progress < 1.0) return;
      reporting->showVolumeMenu(false);
      host.showLoadingViewForProgress(false, [weakSelf, block](bool) {
        if (const auto hidden = std::static_pointer_cast<SBVocalyneEditorController>(weakSelf.lock())) {
          SBVocalyneEditorView& shownHost = hidden->mainEditorView();
          // Put back to 0 once the view is hidden, so the user does not see the ring jump and the
          // next use starts empty.
          shownHost.loadingView().setProgress(0);
          NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification,
                                                   shownHost.volumeBarButton().view().get());
        }
        // Stands outside the check above, so input is released even when the editor has gone.
        block->end();
      });
    });
  });
}
