// The editor's project preview: building and installing it, the Preview mode, the
// Record confirmation with the take previewed in its cell, and the play state of the
// trim menu.
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/editor/SBEditorTrimMenuView.h"
#include "studio/editor/SBTrackingRecordFunnelInfo.h"
#include "studio/editor/SBTrimTimeTexts.h"
#include "studio/editor/SBVideoTimeControl.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/editor/SBWatermarkEditDisplaying.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/preview/SBPreviewPlayerBuilder.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using platform::foundation::Error;
using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using namespace platform::ui;

namespace {

// Builds a preview view, installs it over the editor's grid and runs the two modes that play it:
// the plain preview and the confirmation of a fresh take. Each mode shows the loading view, has a
// preview built, passes it through the installer to handlePreviewPlayerCreation, then hides the
// loading view and starts playback. A close raises previewCloses_, and a preview stamped with an
// older count is torn down instead of installed. The trimmer's end travels through
// previewTrimStop_, which the take's compositor range reads again whenever it is asked. The
// builder's callbacks hold the editor weakly and look it up afresh at each step.
std::weak_ptr<SBVocalyneEditorController> editorPreviewWeak(SBVocalyneEditorController& editor) {
  return std::static_pointer_cast<SBVocalyneEditorController>(editor.shared_from_this());
}

// The builder's answer handed on as the editor's preview view.
SBPreviewPlayerBuilder::Completion editorPreviewInstaller(SBVocalyneEditorController& editor,
                                                          std::function<void(bool)> completion) {
  // The staleness check has to come before the installation, because handlePreviewPlayerCreation
  // removes the loading entry that the check compares. The completion runs last, so a caller told
  // of success can play the preview at once.
  return [weak = editorPreviewWeak(editor), completion = std::move(completion)](
             std::shared_ptr<SBPreviewPlayerLoading> loaded, const std::optional<Error>& error) {
    const auto self = weak.lock();
    if (!self) return;
    const auto preview = std::dynamic_pointer_cast<SBVideoPreviewView>(loaded);
    // Closed while it was built: it is never shown, and what waited for it hears it failed.
    const bool stale = self->dropPreviewIfStale(preview);
    if (!stale) self->handlePreviewPlayerCreation(preview, error);
    if (completion) completion(!stale && !error);
  };
}

// Joins the record funnel's properties with the outcome of the build. Missing take metadata counts
// as an empty map, and errorPreview goes in last, so it replaces an entry that already has that
// key.
QVariantMap editorPreviewFunnelEvent(SBVocalyneEditorController& editor, bool failed) {
  QVariantMap properties =
      trackingRecordFunnelInfo(editor.gridView(), editor.metaRecordingData().value_or(QVariantMap()));
  properties.insert(QStringLiteral("errorPreview"), failed);
  return properties;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Building and installing the preview.

SBPreviewPlayerBuilder SBVocalyneEditorController::previewBuilder(std::function<void(SBVideoPreviewView&)> prepare) {
  // The close count is copied when the builder is made, not when it asks for its view. A close
  // that falls between the two therefore still makes the resulting view stale.
  return SBPreviewPlayerBuilder(
      SBVocalyneAsset::workingVocalyneAsset(),
      [weak = editorPreviewWeak(*this), prepare = std::move(prepare), closes = previewCloses_](const QRectF& frame) {
        auto preview = std::make_shared<SBVideoPreviewView>(frame);
        // Runs before the builder receives the view, so whatever the caller sets here is in place
        // before loading begins.
        if (prepare) prepare(*preview);
        // The view is remembered with its stamp while it loads. The entry goes away when the
        // preview is installed or dropped, and a view that is no longer listed counts as stale.
        if (const auto self = weak.lock()) self->loadingPreviews_.push_back({preview, closes});
        return std::static_pointer_cast<SBPreviewPlayerLoading>(preview);
      });
}

void SBVocalyneEditorController::preparePreviewViewWithLoop(bool loop, bool audioMix,
                                                            std::function<void(bool success)> completion) {
  previewBuilder().createPreviewPlayerWithLoop(loop, audioMix, editorPreviewInstaller(*this, std::move(completion)));
}

// The compositor shows the take only up to the trimmer's end, as it is at each frame. The
// end is known before the preview loads, so its first picture, which stays until playback
// starts, already holds the take.
void SBVocalyneEditorController::preparePreviewViewForVideoConfirmation(std::function<void(bool success)> completion) {
  // Without metadata both start and duration read as 0, which gives an empty range unless a trim
  // end was kept from before.
  const QVariantMap metadata = metaRecordingData_.value_or(QVariantMap());
  const double takeStart = metadata.value(SBRecordingMetadata::startTimeKey).toFloat();
  // A kept trim end wins over the full take. Otherwise the end is start plus duration: a take that
  // starts at 2 s and lasts 5 s stores 7.
  previewTrimStop_->store(
      keptReviewTrimEnd().value_or(takeStart + metadata.value(SBRecordingMetadata::durationKey).toFloat()));
  // The range is a callback over the shared stop value, not a fixed span, so moving the trimmer
  // needs no rebuild. With a start of 2, a stop of 7 gives a length of 5 and a stop of 4.5 gives
  // 2.5. A stop before the start is held at length 0, so the range never turns negative.
  previewBuilder([stop = previewTrimStop_, takeStart](SBVideoPreviewView& preview) {
    preview.setSelectedTrimTimeRange([stop, takeStart] {
      return MediaTimeRange{
          MediaTime::withSeconds(takeStart, MediaTime::nanosecondScale),
          MediaTime::withSeconds(std::max(stop->load() - takeStart, 0.0), MediaTime::nanosecondScale)};
    });
  }).createPreviewPlayerWithRecordingMetadata(metadata, editorPreviewInstaller(*this, std::move(completion)));
}

// Takes the result of a build that dropPreviewIfStale let through. An error in a project that has
// a video ends in an alert and installs nothing. An error without such a video still installs the
// view if there is one, but leaves the bar's times alone and attaches no progress updates.
void SBVocalyneEditorController::handlePreviewPlayerCreation(std::shared_ptr<SBVideoPreviewView> preview,
                                                             const std::optional<Error>& error) {
  std::erase_if(loadingPreviews_, [&](const LoadingPreview& loading) { return loading.preview == preview; });
  SBVocalyneVideoView& grid = gridView();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (error && project && !project->videoURL().isEmpty()) {
    auto alert =
        AlertController::make(localizedString(QStringLiteral("Preview")),
                              localizedString(QStringLiteral("Could not generate preview, please try again later")),
                              AlertController::Style::Alert);
    alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel, {}));
    present(alert, true);
    return;
  }
  if (!preview) return;
  if (!error) {
    // Once a cell holds a clip, the project's recorded duration sets the length; before that, or
    // without a project, the preview's own duration does. The slider's maximum set from it is also
    // what the progress block later counts the remaining time from.
    const double length =
        grid.hasAtLeastOneClipRecorded() && project ? project->recordedDuration() : preview->totalPlayDuration();
    SBVocalyneEditorPreviewBar& bar = mainEditorView().previewBar();
    bar.timeSlider().setMaximumValue(float(length));
    bar.currentTimeLabel().setText(convertTimeInterval(0));
    bar.remainingTimeLabel().setText(convertTimeInterval(length));
  }
  // Stored even after an error, so that handlePreviewClose finds the view and can tear it down.
  videoPreviewView_ = preview;
  if (!error) {
    // Weak only: in the confirmation mode the editor's view holds the preview among its accessibility elements.
    preview->setProgressBlock([weak = editorPreviewWeak(*this)](double seconds) {
      const auto self = weak.lock();
      if (!self) return;
      SBVocalyneEditorPreviewBar& bar = self->mainEditorView().previewBar();
      Slider& slider = bar.timeSlider();
      bar.currentTimeLabel().setText(convertTimeInterval(seconds));
      bar.remainingTimeLabel().setText(remainingTimeText(slider.maximumValue(), seconds));
      // Playback may report a time slightly past the end, so the slider stops at its maximum: with
      // a maximum of 12, a report of 12.04 sets 12.
      slider.setValue(float(std::min(seconds, double(slider.maximumValue()))));
      SBVocalyneEditorTrimMenu& menu = self->trimMenu();
      // The strip follows playback, never a finger on it.
      const bool userMovesStrip = menu.timeControl().isAdjustingStopTime() || menu.isTimeControlMoving();
      if (self->currentMode() == RecordConfirmationMode && !userMovesStrip) {
        menu.timeControl().updateSeekMarkerForTime(seconds);
        const QString seek = convertTimeIntervalWithTenths(seconds);
        menu.seekTimeLabel().setText(seek);
        menu.timeControl().setAccessibilityValue(accessibilityLabelForTimeString(seek));
        menu.trimClipTimeControl().timeControl().setAccessibilityValue(accessibilityLabelForTimeString(seek));
      }
      // Read back from the slider after it was set, so the spoken time is the clamped one.
      slider.setAccessibilityValue(accessibilityLabelForTimeString(convertTimeInterval(slider.value())));
    });
    // Comes after the preview is stored and the slider has its maximum, and only the confirmation
    // has a trimmer to set up.
    if (currentMode_ == RecordConfirmationMode) setupTimeControl();
  }
  // The frame of the cell under review is skipped only when there is metadata, a selected cell and
  // an asset in it. In the plain preview of a project without a pending take, the empty rectangle
  // is passed instead.
  const QRectF skipFrame = metaRecordingData_ && selectedRecordView_ && selectedRecordView_->videoAsset()
                               ? selectedRecordView_->videoAsset()->frame()
                               : QRectF();
  preview->addEmptyRecordingVideoViewsWithSkipFrame(skipFrame);
  // Under the watermark, over the cells' poster.
  grid.layer().addSublayer(preview->layer().shared_from_this());
  // Added after the preview, since the later sublayer lies on top; the other way round the preview
  // would cover the watermark.
  if (const auto& watermark = grid.watermarkView()) grid.layer().addSublayer(watermark);
  if (!error && currentMode_ == RecordConfirmationMode) {
    // The cell's "+" would cover the take that now plays in it.
    if (selectedRecordView_) selectedRecordView_->showTakeUnderReview();
    // Narrows what assistive technology can reach to the playing take and its trim menu. The
    // notification then tells it that the layout has changed.
    mainEditorView().setAccessibilityElements({preview, trimMenu().shared_from_this()});
    NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification, nullptr);
  }
}

// Does nothing until a preview is installed. The button is labelled Pause because the label names
// what the next tap does, and isPlaying_ must be set here before handlePreviewTrimPlay reads it.
void SBVocalyneEditorController::startPreviewPlayback() {
  if (!videoPreviewView_) return;
  isPlaying_ = true;
  Button& play = mainEditorView().previewBar().playButton();
  play.setSelected(true);
  play.setAccessibilityLabel(localizedString(QStringLiteral("Pause")));
  play.setAccessibilityTraits(AccessibilityTraitNone);
  videoPreviewView_->play();
}

// A preview is current only while its stamp equals the close count. One stamped 3 is kept while
// the count is 3, but a single close makes it 4 and the view is torn down. A null preview is not
// stale: it returns false, so that the build's error is still handled.
bool SBVocalyneEditorController::dropPreviewIfStale(const std::shared_ptr<SBVideoPreviewView>& preview) {
  const auto loading = std::ranges::find_if(
      loadingPreviews_, [&](const LoadingPreview& candidate) { return candidate.preview == preview; });
  if (!preview || (loading != loadingPreviews_.end() && loading->closesBefore == previewCloses_)) return false;
  if (loading != loadingPreviews_.end()) loadingPreviews_.erase(loading);
  preview->teardown();
  return true;
}

void SBVocalyneEditorController::handlePreviewClose() {
  // Counted before the early return, so that closing while a preview is still loading, with none
  // installed yet, marks that one stale too.
  ++previewCloses_;
  if (!videoPreviewView_) return;
  if (selectedRecordView_) selectedRecordView_->updateThumbnailDisplay();
  // Playback stops before the teardown, and the layer leaves the grid before the reference is
  // dropped.
  videoPreviewView_->pause();
  videoPreviewView_->teardown();
  videoPreviewView_->layer().removeFromSuperlayer();
  videoPreviewView_.reset();
}

// Fades the still out and then removes it. The block keeps its own reference, and the member is
// cleared only if it still holds this same image, so a newer still set during the fade survives.
void SBVocalyneEditorController::checkRemoveLoadingImageView() {
  if (!loadingImageView_) return;
  const auto still = loadingImageView_;
  View::animate(
      0.1, [still] { still->setAlpha(0); },
      [weak = editorPreviewWeak(*this), still](bool) {
        still->layer().removeFromSuperlayer();
        still->removeFromSuperview();
        if (const auto self = weak.lock(); self && self->loadingImageView_ == still) self->loadingImageView_.reset();
      });
}

void SBVocalyneEditorController::handlePreviewTrimPlay() {
  // Stored before the visibility check, so the compositor gets the trimmer's current end even when
  // the trim menu is hidden.
  previewTrimStop_->store(trimMenu().timeControl().stopTimeValue());
  const SBEditorTrimMenuView* menu = mainEditorView().trimMenuView();
  if (!menu || menu->isHidden()) return;
  Button& play = mainEditorView().trimPlayButton();
  play.setSelected(isPlaying_);
  play.setAccessibilityLabel(localizedString(isPlaying_ ? QStringLiteral("Pause") : QStringLiteral("Play")));
  // The play button fades away while the take plays and comes back when it is paused.
  const double alpha = isPlaying_ ? 0 : 1;
  View::animate(SBVocalyneEditorView::overlayDuration, [&play, alpha] { play.setAlpha(alpha); });
}

// ---------------------------------------------------------------------------------
// Modes.

void SBVocalyneEditorController::showPreviewMenu(bool show) {
  SBVocalyneEditorView& host = mainEditorView();
  if (!show) {
    handlePreviewClose();
    leaveMenuMode();
    host.showPreviewBar(false, SBVocalyneEditorView::PreviewAlone, [weak = editorPreviewWeak(*this)](bool) {
      if (const auto self = weak.lock()) self->resumeDecisionAfterMenu();
    });
    return;
  }
  enterMenuMode(PreviewMode);
  // Set after enterMenuMode, so that a button put in place there is the one that receives the
  // closing action.
  if (auto close = navigationItem().leftBarButtonItem())
    close->setAction([this](BarButtonItem&) { showPreviewMenu(false); });
  host.showPreviewBar(true, SBVocalyneEditorView::PreviewAlone);
  host.showLoadingView(true, [weak = editorPreviewWeak(*this)](bool) {
    const auto self = weak.lock();
    if (!self) return;
    // Closed before its ring showed: no preview is built for it.
    if (self->currentMode() != PreviewMode) return self->mainEditorView().showLoadingView(false);
    self->preparePreviewViewWithLoop(false, false, [weak](bool success) {
      const auto self = weak.lock();
      if (!self) return;
      self->mainEditorView().showLoadingView(false, [weak, success](bool) {
        const auto self = weak.lock();
        if (self && success) self->startPreviewPlayback();
      });
    });
  });
}

// The camera screen's still stays over the grid until the take plays in its cell;
// input is ignored from the opening until the preview is ready or has failed.
void SBVocalyneEditorController::showConfirmRecordMenu(bool show) {
  SBVocalyneEditorView& host = mainEditorView();
  if (!show) {
    handlePreviewClose();
    setTopBarForMode(CreateMode);
    host.showPreviewBar(false, SBVocalyneEditorView::RecordTrim);
    return;
  }
  setTopBarForMode(RecordConfirmationMode);
  host.showPreviewBar(true, SBVocalyneEditorView::RecordTrim);
  Application::shared().beginIgnoringInteractionEvents();
  host.showLoadingView(true, [weak = editorPreviewWeak(*this)](bool) {
    const auto self = weak.lock();
    if (!self) return Application::shared().endIgnoringInteractionEvents();
    self->preparePreviewViewForVideoConfirmation([weak](bool success) {
      const auto self = weak.lock();
      if (!self) return Application::shared().endIgnoringInteractionEvents();
      // Tracked for success and failure alike; errorPreview tells the two apart.
      SBAppAnalytics::sharedInstance().track(QStringLiteral("ShowRecordPreview"),
                                             editorPreviewFunnelEvent(*self, !success));
      self->mainEditorView().showLoadingView(false, [weak, success](bool) {
        const auto self = weak.lock();
        if (self && success) {
          self->startPreviewPlayback();
          // Needs startPreviewPlayback to have run, since it takes the button's state from
          // isPlaying_.
          self->handlePreviewTrimPlay();
        }
        if (self) {
          // Done after a failure as well; otherwise the camera still would go on covering the
          // grid.
          self->checkRemoveLoadingImageView();
          if (success) self->showFirstProjectTip();
        }
        Application::shared().endIgnoringInteractionEvents();
      });
    });
  });
}

// Points at the Accept button while the user has never filled a cell nor shared.
void SBVocalyneEditorController::showFirstProjectTip() {
  if (gridView().hasAtLeastOneClipRecorded() || SBVocalyneSettings::sharedSettings().sharedProjectCount() != 0) return;
  const bool rightToLeft = QLocale().textDirection() == Qt::RightToLeft;
  // The tip follows the trailing edge. In a view 375 wide the 16-point target starts at 333 and
  // ends 26 points short of the right edge; in right-to-left languages it starts 24 points from
  // the left.
  const double x = rightToLeft ? 24 : view().bounds().width() - 42;
  mainEditorView().showTipWithMessage(localizedString(QStringLiteral("OK")), QRectF(x, -12, 16, 16),
                                      SBVocalyneEditorView::TipDirection::Below);
}

// Tells the watermark panel that the transition is over. Only the first child controller is looked
// at, and one that is not such a panel is passed over.
void SBVocalyneEditorController::sbVocalyneEditorViewDidCompleteModeTransition(SBVocalyneEditorView&) {
  if (currentMode_ != WatermarkMode || childViewControllers().empty()) return;
  if (auto* panel = dynamic_cast<SBWatermarkEditDisplaying*>(childViewControllers().front().get()))
    panel->handleWatermarkEditDisplay();
}
