// The sound panel's audio-only export, behind the editor's progress ring.
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/editor/SBAudioFileExport.h"
#include "studio/editor/SBShareFunnelTracker.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"
#include "studio/overlays/SBVocalyneVideoView.h"

using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

// A new tracker is made on each call, so the const methods further down can use one without
// keeping it. It holds the composition view weakly and is handed null once that view has gone.
SBShareFunnelTracker soundPanelShareFunnelTracker(std::weak_ptr<SBVocalyneVideoView> video) {
  return SBShareFunnelTracker(SBShareFunnelTracker::ShareContext::soundPanel,
                              [video]() -> const SBVocalyneVideoView* { return video.lock().get(); });
}

// Where the sheets point on a tablet: the editor's left bar button, which opened them.
PopoverAnchor soundPanelExportAnchor(const std::weak_ptr<SBVocalyneEditVolumeController>& weak) {
  // A step that finds nothing (panel gone, no editor, no left button, or a button without a view)
  // leads to the empty anchor. Callers must therefore accept an anchor without a source view.
  const auto panel = weak.lock();
  SBVocalyneEditorController* editor = panel ? panel->mainEditorController() : nullptr;
  const auto item = editor ? editor->navigationItem().leftBarButtonItem() : nullptr;
  const auto view = item ? item->view() : nullptr;
  if (!view) return {};
  return {view, view->bounds()};
}

// The ring as the rest of the editor uses it: no cancel button, its label shown.
void restoreSoundPanelExportRing(SBVocalyneProgressView& ring) {
  ring.cancelButton().setHidden(true);
  ring.progressLabel().setHidden(false);
  // showProgress adds a Cancel action for each render. Without this removal a second export's
  // Cancel tap would call didPressCancelAudioRender twice.
  ring.cancelButton().removeAllActions();
}

}  // namespace

// Made on first use and then kept, so the files it has rendered are found again. The panel owns
// the export and the export owns the callbacks below, so these hold the panel weakly; a strong
// pointer would form a cycle. The panel must already be owned by a shared_ptr, because
// shared_from_this needs that.
SBAudioFileExport& SBVocalyneEditVolumeController::audioFileExport() {
  if (audioFileExport_) return *audioFileExport_;
  const std::weak_ptr<SBVocalyneEditVolumeController> weak =
      std::static_pointer_cast<SBVocalyneEditVolumeController>(shared_from_this());
  // Both views are copied here, once. A view set on the panel after the first call does not reach
  // the callbacks.
  const std::weak_ptr<SBVocalyneEditorView> host = mainEditorView_;
  const std::weak_ptr<SBVocalyneVideoView> video = vocalyneVideoView_;
  SBAudioFileExport::Screen screen;
  screen.controller = weak;
  screen.formatSheetAnchor = [weak] { return soundPanelExportAnchor(weak); };
  screen.shareSheetAnchor = [weak] { return soundPanelExportAnchor(weak); };
  screen.compositionView = [video] { return video.lock().get(); };
  screen.showProgress = [host, weak](SBAudioFileExport::Completion shown) {
    const auto editorView = host.lock();
    // Without an editor view there is no ring to show, but `shown` is still called so that the
    // export is not left waiting.
    if (!editorView) return shown();
    SBVocalyneProgressView& ring = editorView->loadingView();
    ring.progressLabel().setHidden(true);
    Button& cancel = ring.cancelButton();
    cancel.setHidden(false);
    cancel.titleLabel().setFont(sbAppMediumFontWithSize(14));
    cancel.setTitle(localizedString(QStringLiteral("Cancel")), StateNormal);
    cancel.setTitleColor(sbAppLightTextColor(), StateNormal);
    cancel.setTitleColor(sbAppMediumTextColor(), StateHighlighted);
    cancel.addAction(TouchUpInside, [weak](Control&) {
      if (const auto panel = weak.lock()) panel->didPressCancelAudioRender();
    });
    // Set back before the ring appears, so it does not open at the progress of an earlier use.
    ring.setProgress(0);
    editorView->showLoadingViewForProgress(true, [shown](bool) { shown(); });
  };
  screen.setProgress = [host](double progress) {
    if (const auto editorView = host.lock()) editorView->loadingView().setProgress(progress);
  };
  // The ring goes away also when the Sound mode closed during the render.
  screen.hideProgress = [host, weak](SBAudioFileExport::Outcome outcome, SBAudioFileExport::Completion hidden) {
    const auto editorView = host.lock();
    if (!editorView) return hidden();
    editorView->showLoadingViewForProgress(false, [host, weak, outcome, hidden](bool) {
      // The ring is restored in the completion and not before the call, so Cancel stays in place
      // while the ring is being hidden.
      if (const auto shownView = host.lock()) restoreSoundPanelExportRing(shownView->loadingView());
      // Only a cancelled export moves the accessibility focus back to the button that opened the
      // sheet.
      if (outcome == SBAudioFileExport::Outcome::Cancelled) {
        const auto focus = soundPanelExportAnchor(weak).sourceView.lock();
        NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification, focus.get());
      }
      // Called last, and also when the editor view went away in the meantime, so the export gets
      // its answer on each path.
      hidden();
    });
  };
  audioFileExport_ = SBAudioFileExport::create(std::move(screen), soundPanelShareFunnelTracker(video));
  return *audioFileExport_;
}

void SBVocalyneEditVolumeController::didSelectShareAudioFile() {
  if (const auto host = mainEditorView()) host->hideTip();
  // The call works as a toggle, so it is made only while the preview plays; otherwise it would
  // start playback behind the sheet.
  if (mainEditorController_ && mainEditorController_->isPreviewingForVolume())
    mainEditorController_->didSelectPlayPause();
  showAudioFileOptions();
}

void SBVocalyneEditVolumeController::showAudioFileOptions() { audioFileExport().showAudioFileOptions(); }

void SBVocalyneEditVolumeController::renderAudioForFileType(int fileType) {
  audioFileExport().renderAudioForListen(false, fileType);
}

// Goes through audioFileExport(), so it makes the export when there is none yet, unlike the
// getters below.
void SBVocalyneEditVolumeController::didPressCancelAudioRender() { audioFileExport().cancel(); }

void SBVocalyneEditVolumeController::shareAudioWithLink(const QUrl& file) {
  audioFileExport().shareAudioWithLink(file);
}

void SBVocalyneEditVolumeController::trackShareFunnelWithDestination(const QString& destination, bool isAudioProject,
                                                                     const QString& audioType,
                                                                     const QString& sucessfulPost,
                                                                     const QString& error) const {
  // Uses the panel's present composition view, not the one captured when the export was made.
  soundPanelShareFunnelTracker(vocalyneVideoView_)
      .trackShareFunnelWithDestination(destination, isAudioProject, audioType, sucessfulPost, error);
}

QString SBVocalyneEditVolumeController::sonbrixMusicType() const {
  return soundPanelShareFunnelTracker(vocalyneVideoView_).sonbrixMusicType();
}

QString SBVocalyneEditVolumeController::musicSongName() const {
  return soundPanelShareFunnelTracker(vocalyneVideoView_).musicSongName();
}

// Asks the export only if it exists: reading the flag must not create one, and before the first
// export the answer is false.
bool SBVocalyneEditVolumeController::didPressCancel() const {
  return audioFileExport_ && audioFileExport_->didPressCancel();
}

QUrl SBVocalyneEditVolumeController::renderedDocumentAudioFileURL() const {
  return audioFileExport_ ? audioFileExport_->renderedDocumentAudioFileURL() : QUrl();
}

QUrl SBVocalyneEditVolumeController::renderedDocumentAudioLosslessFileURL() const {
  return audioFileExport_ ? audioFileExport_->renderedDocumentAudioLosslessFileURL() : QUrl();
}

QUrl SBVocalyneEditVolumeController::renderedDocumentAudioLosslessMutiFileURL() const {
  return audioFileExport_ ? audioFileExport_->renderedDocumentAudioLosslessMutiFileURL() : QUrl();
}
