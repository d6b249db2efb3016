/*
 * Connects the controls of an audio offer to an exporter that renders audio files and a player
 * that plays them. The exporter calls back through a set of functions to anchor its sheets, show
 * its progress and hand over the file to play; the player then answers the play button and the
 * slider. The callbacks hold the offer weakly and ask for the overlay at each call, so the screen
 * may go away while a render runs.
 */
#include "studio/shareoptions/SBAudioFileOffer.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/SBAudioPreviewPlayer.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/share/SBAudioShareOverlay.h"
#include "studio/share/SBShareOptionProgressView.h"
#include "studio/shareoptions/SBAppPostOptionsShareView.h"
#include "studio/shareoptions/SBShareOptionsText.h"

using namespace platform::ui;
using SBShareOptionsText::localized;

std::shared_ptr<SBAudioFileOffer> SBAudioFileOffer::create(Screen screen, SBAudioShareOverlay& overlay,
                                                           SBShareFunnelTracker tracker) {
  // Wiring waits until the shared_ptr exists: inside the constructor weak_from_this gives an empty
  // pointer, and the handlers would do nothing.
  auto offer = std::shared_ptr<SBAudioFileOffer>(new SBAudioFileOffer(std::move(screen)));
  offer->wire(overlay, std::move(tracker));
  return offer;
}

SBAudioFileOffer::SBAudioFileOffer(Screen screen) : screen_(std::move(screen)) {}

void SBAudioFileOffer::wire(SBAudioShareOverlay& overlay, SBShareFunnelTracker tracker) {
  const std::weak_ptr<SBAudioFileOffer> self = weak_from_this();
  // Wraps an action so that it runs only while the offer lives; a strong capture would let the
  // controls keep the offer alive.
  const auto connect = [self](Control& control, unsigned events, std::function<void(SBAudioFileOffer&)> action) {
    control.addAction(events, [self, action = std::move(action)](Control&) {
      if (const auto offer = self.lock()) action(*offer);
    });
  };
  connect(overlay.shareProgressAudioView()->cancelButton(), TouchUpInside,
          [](SBAudioFileOffer& offer) { offer.didPressCancelAudioRender(); });
  connect(overlay.getAudioButton(), TouchUpInside,
          [](SBAudioFileOffer& offer) { offer.export_->showAudioFileOptions(); });
  connect(overlay.playButton(), TouchUpInside, [](SBAudioFileOffer& offer) { offer.didPressSongPlayButton(); });
  connect(overlay.timeSlider(), ValueChanged, [](SBAudioFileOffer& offer) { offer.preview_->didSeek(); });
  // A drag may end off the slider, so a release outside it has to finish the seek as well.
  connect(overlay.timeSlider(), TouchUpInside | TouchUpOutside,
          [](SBAudioFileOffer& offer) { offer.preview_->didSeekFinish(); });
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // Without a working project the length is 0, which leaves the slider no span.
  const double recorded = project ? project->recordedDuration() : 0;
  overlay.timeSlider().setMaximumValue(recorded);
  overlay.currentTimeLabel().setText(convertTimeInterval(recorded));

  preview_ = SBAudioPreviewPlayer::create(screen_.overlay);

  const auto overlayOf = [self]() -> SBAudioShareOverlay* {
    const auto offer = self.lock();
    return offer ? offer->screen_.overlay() : nullptr;
  };
  SBAudioFileExport::Screen exportScreen;
  exportScreen.controller = screen_.controller;
  // Both sheets point at the save button, its bounds converted into the coordinates of the view
  // the popover is given. The anchor is empty once the controller or the overlay has gone.
  const auto anchor = [self, overlayOf]() -> PopoverAnchor {
    const auto offer = self.lock();
    const auto controller = offer ? offer->screen_.controller.lock() : nullptr;
    SBAudioShareOverlay* shown = overlayOf();
    if (!controller || !shown) return {};
    const Button& button = shown->getAudioButton();
    return {controller->viewPointer(), button.convertRect(button.bounds(), &controller->view())};
  };
  exportScreen.formatSheetAnchor = anchor;
  exportScreen.shareSheetAnchor = anchor;
  exportScreen.compositionView = [self]() -> SBVocalyneVideoView* {
    const auto offer = self.lock();
    return offer ? offer->screen_.compositionView() : nullptr;
  };
  exportScreen.showProgress = [self, overlayOf](SBAudioFileExport::Completion shown) {
    const auto offer = self.lock();
    SBAudioShareOverlay* overlay = overlayOf();
    // The completion is called even when there is no panel to show, so an exporter that waits for
    // it is not left hanging.
    if (!offer || !overlay) return shown();
    SBShareOptionProgressView& progress = *overlay->shareProgressAudioView();
    progress.titleLabel().setText(localized("Rendering..."));
    progress.setProgress(0);
    progress.cancelButton().setHidden(true);
    offer->screen_.setTouchesEnabled(false);
    SBAppPostOptionsShareView::animateOverlay(progress, true, [shown](bool) { shown(); });
  };
  exportScreen.setProgress = [overlayOf](double progress) {
    if (SBAudioShareOverlay* overlay = overlayOf()) overlay->shareProgressAudioView()->setProgress(progress);
  };
  // Undoes showProgress: touches come back before the panel is animated away, whatever the outcome
  // was.
  exportScreen.hideProgress = [self, overlayOf](SBAudioFileExport::Outcome, SBAudioFileExport::Completion hidden) {
    const auto offer = self.lock();
    SBAudioShareOverlay* overlay = overlayOf();
    if (!offer || !overlay) return hidden();
    offer->screen_.setTouchesEnabled(true);
    SBAppPostOptionsShareView::animateOverlay(*overlay->shareProgressAudioView(), false, [hidden](bool) { hidden(); });
  };
  exportScreen.play = [self](const QUrl& file) {
    if (const auto offer = self.lock()) offer->preview_->createAudioPlayerWithURL(file);
  };
  export_ = SBAudioFileExport::create(std::move(exportScreen), std::move(tracker));
}

void SBAudioFileOffer::didPressSongPlayButton() {
  if (preview_->player()) return preview_->handlePlayPause();
  // The rendered file comes back through exportScreen.play, which hands it to the player. Until
  // there is a player, a tap goes to the exporter.
  export_->renderAudioForListen(true, SBAudioFileExport::NormalFileType);
}

void SBAudioFileOffer::didPressCancelAudioRender() {
  // The exporter keeps the cancelled state, so the offer needs no flag of its own. A missing
  // overlay skips only the title; the cancel still goes through.
  if (export_->didPressCancel()) return;
  if (SBAudioShareOverlay* overlay = screen_.overlay()) {
    overlay->shareProgressAudioView()->titleLabel().setText(localized("Canceling..."));
  }
  export_->cancel();
}

void SBAudioFileOffer::close() {
  // The player stops first, before the files it may be playing are removed.
  preview_->stop();
  export_->cleanAudioFiles();
}
