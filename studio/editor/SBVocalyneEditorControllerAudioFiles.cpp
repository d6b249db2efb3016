// The editor's audio files, offered by the get-audio-file overlay after a video
// render: the formats, the player of the rendered mix and the clean-up.
#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/editor/SBAudioFileExport.h"
#include "studio/editor/SBAudioPreviewPlayer.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/share/SBAudioShareOverlay.h"
#include "studio/share/SBShareOptionProgressView.h"
#include "studio/songs/SBMusicAudioPlayer.h"

#include <QFile>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

// Connects the audio overlay's controls to the editor and passes their work to two helpers, each
// built on first use: an exporter for audio files and a preview player for the rendered mix. The
// exporter reaches the screen only through callbacks, and its play callback hands a file to the
// preview player. Callbacks hold the editor weakly and look it up when they run, so one that
// arrives late does not touch a destroyed editor. The grid stops taking touches while progress is
// shown and gets them back on hiding, cancelling or closing.
void SBVocalyneEditorController::setAudioShareView(std::shared_ptr<SBAudioShareOverlay> overlay) {
  audioShareView_ = std::move(overlay);
  // A null overlay just clears the member, which is why the callbacks below test it again before
  // using it.
  if (!audioShareView_) return;
  const std::shared_ptr<SBShareOptionProgressView> progress = audioShareView_->shareProgressAudioView();
  progress->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.9));
  mainEditorView().setAudioShareView(audioShareView_, progress);
  const std::weak_ptr<SBVocalyneEditorController> weak =
      std::static_pointer_cast<SBVocalyneEditorController>(shared_from_this());
  // The editor owns the overlay, so a strong capture in its controls could form a cycle that keeps
  // both alive. Locking also keeps the editor alive until the action returns.
  const auto connect = [weak](Control& control, unsigned events, void (SBVocalyneEditorController::*action)()) {
    control.addAction(events, [weak, action](Control&) {
      if (const auto self = weak.lock()) (self.get()->*action)();
    });
  };
  connect(progress->cancelButton(), TouchUpInside, &SBVocalyneEditorController::didPressCancelAudioRender);
  connect(audioShareView_->getAudioButton(), TouchUpInside, &SBVocalyneEditorController::didSelectGetAudio);
  connect(audioShareView_->cancelButton(), TouchUpInside, &SBVocalyneEditorController::didSelectGetAudioCancel);
  connect(audioShareView_->playButton(), TouchUpInside, &SBVocalyneEditorController::didPressSongPlayButton);
  connect(audioShareView_->timeSlider(), ValueChanged, &SBVocalyneEditorController::didSeek);
  // Both release events end the seek, so a drag that finishes off the slider is still completed.
  connect(audioShareView_->timeSlider(), TouchUpInside | TouchUpOutside, &SBVocalyneEditorController::didSeekFinish);
}

// Later calls return the same exporter. The first needs the editor to be owned by a shared_ptr
// already, because shared_from_this fails otherwise, so it can't run from the constructor.
SBAudioFileExport& SBVocalyneEditorController::audioFileExport() {
  if (audioFileExport_) return *audioFileExport_;
  const std::weak_ptr<SBVocalyneEditorController> weak =
      std::static_pointer_cast<SBVocalyneEditorController>(shared_from_this());
  SBAudioFileExport::Screen screen;
  screen.controller = weak;
  screen.formatSheetAnchor = [weak]() -> PopoverAnchor {
    const auto self = weak.lock();
    if (!self || !self->audioShareView_) return {};
    const Button& button = self->audioShareView_->getAudioButton();
    // The button's bounds are converted to the editor view's coordinates, since that view is the
    // anchor's source.
    return {self->viewPointer(), button.convertRect(button.bounds(), &self->view())};
  };
  screen.shareSheetAnchor = [weak]() -> PopoverAnchor {
    const auto self = weak.lock();
    if (!self) return {};
    const QRectF area = self->view().bounds();
    // A small square near the middle of the view: at 400 by 800 it starts at 178, 378 and measures
    // 42 each way.
    return {self->viewPointer(), {area.width() / 2 - 22, area.height() / 2 - 22, 42, 42}};
  };
  screen.compositionView = [weak]() -> SBVocalyneVideoView* {
    const auto self = weak.lock();
    return self ? &self->gridView() : nullptr;
  };
  screen.showProgress = [weak](SBAudioFileExport::Completion shown) {
    const auto self = weak.lock();
    // With no overlay to show, the completion still runs at once, so whoever waits on it can go
    // on.
    if (!self || !self->audioShareView_) return shown();
    SBShareOptionProgressView& progress = *self->audioShareView_->shareProgressAudioView();
    progress.titleLabel().setText(localizedString(QStringLiteral("Rendering...")));
    progress.setProgress(0);
    progress.cancelButton().setHidden(true);
    self->mainEditorView().showShareAudioProgressView(true, [shown](bool) { shown(); });
    self->setGridTakesTouches(false);
  };
  screen.setProgress = [weak](double value) {
    const auto self = weak.lock();
    if (self && self->audioShareView_) self->audioShareView_->shareProgressAudioView()->setProgress(value);
  };
  // The outcome is ignored, so every ending hides the progress the same way.
  screen.hideProgress = [weak](SBAudioFileExport::Outcome, SBAudioFileExport::Completion hidden) {
    const auto self = weak.lock();
    if (!self) return hidden();
    self->mainEditorView().showShareAudioProgressView(false, [weak, hidden](bool) {
      // The editor is looked up again because it may have gone while the view was hiding. The
      // completion runs either way.
      if (const auto editor = weak.lock()) editor->setGridTakesTouches(true);
      hidden();
    });
  };
  screen.play = [weak](const QUrl& file) {
    if (const auto self = weak.lock()) self->createAudioPlayerWithURL(file);
  };
  audioFileExport_ = SBAudioFileExport::create(
      std::move(screen), SBShareFunnelTracker([] { return SBShareFunnelTracker::ShareContext::localDevice(); },
                                              [weak]() -> const SBVocalyneVideoView* {
                                                const auto self = weak.lock();
                                                return self ? &self->gridView() : nullptr;
                                              }));
  return *audioFileExport_;
}

void SBVocalyneEditorController::didSelectGetAudio() { showAudioFileOptions(); }

void SBVocalyneEditorController::showAudioFileOptions() { audioFileExport().showAudioFileOptions(); }

void SBVocalyneEditorController::renderAudioForListen(bool listen, int fileType) {
  audioFileExport().renderAudioForListen(listen, fileType);
}

void SBVocalyneEditorController::shareAudioWithLink(const QUrl& file) { audioFileExport().shareAudioWithLink(file); }

// Gives the grid its touches back directly rather than relying on the exporter to call
// hideProgress.
void SBVocalyneEditorController::didPressCancelAudioRender() {
  audioFileExport().cancel();
  setGridTakesTouches(true);
}

SBAudioPreviewPlayer& SBVocalyneEditorController::audioPreview() {
  if (!audioPreview_) {
    const std::weak_ptr<SBVocalyneEditorController> weak =
        std::static_pointer_cast<SBVocalyneEditorController>(shared_from_this());
    // The overlay is fetched whenever the player asks, so replacing or clearing it needs no new
    // player.
    audioPreview_ = SBAudioPreviewPlayer::create([weak]() -> SBAudioShareOverlay* {
      const auto self = weak.lock();
      return self ? self->audioShareView_.get() : nullptr;
    });
  }
  return *audioPreview_;
}

// Reads the member instead of calling audioPreview(), so asking for the player never creates the
// preview. The result is null before then.
SBMusicAudioPlayer* SBVocalyneEditorController::currentAudioPlayer() const {
  return audioPreview_ ? audioPreview_->player() : nullptr;
}

bool SBVocalyneEditorController::isAudioPlaying() const { return audioPreview_ && audioPreview_->isPlaying(); }

void SBVocalyneEditorController::createAudioPlayerWithURL(const QUrl& file) {
  audioPreview().createAudioPlayerWithURL(file);
}

void SBVocalyneEditorController::handlePlayPause() { audioPreview().handlePlayPause(); }

void SBVocalyneEditorController::didPressSongPlayButton() {
  // An existing player is toggled between play and pause. Without one, a render for listening is
  // requested first, in the normal file type.
  if (currentAudioPlayer()) return handlePlayPause();
  renderAudioForListen(true, SBAudioFileExport::NormalFileType);
}

void SBVocalyneEditorController::didSeek() { audioPreview().didSeek(); }

void SBVocalyneEditorController::didSeekFinish() { audioPreview().didSeekFinish(); }

void SBVocalyneEditorController::didSelectGetAudioCancel() {
  setGridTakesTouches(true);
  // Playback stops before the files are cleaned up, so the player isn't left using a file that is
  // being removed.
  audioPreview().stop();
  cleanAudioFiles();
  mainEditorView().showGetAudioFileView(false, true);
}

void SBVocalyneEditorController::cleanAudioFiles() { audioFileExport().cleanAudioFiles(); }
