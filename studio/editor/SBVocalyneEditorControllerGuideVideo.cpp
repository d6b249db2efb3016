// The editor's guide video: placing a picked video in its cell, trimming it, and
// the export that makes it the project's video and the cell's first clip.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/photos/AssetExportSession.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBGuideVideoExport.h"
#include "studio/editor/SBTrackingRecordFunnelInfo.h"
#include "studio/editor/SBVideoTimeControl.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"

#include <cmath>

using platform::foundation::Error;
using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using platform::media::AssetTrack;
using platform::media::MediaType;
using namespace platform::ui;

namespace {

// The callbacks below hold this weak pointer, so a pending animation or export does not keep the
// editor alive; they lock it and handle a null result. shared_from_this needs the editor to be
// owned by a shared_ptr already, so this must not be called from its constructor.
std::weak_ptr<SBVocalyneEditorController> editorGuideWeak(SBVocalyneEditorController& editor) {
  return std::static_pointer_cast<SBVocalyneEditorController>(editor.shared_from_this());
}

// Without recording metadata an empty map goes in, so the events can be tracked for a video that
// was picked and not recorded.
QVariantMap editorGuideFunnelInfo(SBVocalyneEditorController& editor) {
  return trackingRecordFunnelInfo(editor.gridView(), editor.metaRecordingData().value_or(QVariantMap()));
}

// The last video track of the guide video; none when it has none that can be shown.
std::optional<AssetTrack> editorGuidePlayableTrack(
    const std::shared_ptr<platform::photos::AssetExportSession>& session) {
  // A null session gives a null asset, and that gives an empty list, so both cases end in the same
  // nullopt as a file without video.
  const auto asset = session ? session->asset() : nullptr;
  const auto tracks = asset ? asset->tracksWithMediaType(MediaType::Video) : std::vector<AssetTrack>{};
  // The empty test has to come first because back() on an empty vector is undefined. An unusable
  // last track ends the search; earlier tracks are not tried in its place.
  if (tracks.empty() || tracks.back().naturalSize.isEmpty() || tracks.back().codecName.isEmpty()) return std::nullopt;
  return tracks.back();
}

}  // namespace

// Keeps the pair that the confirmation works from: the ID marks the placement, and the session
// supplies the asset for both placement and export. Nothing is shown until
// showConfirmGuideVideoMenu(true) runs.
void SBVocalyneEditorController::setGuideVideo(const QString& videoID,
                                               std::shared_ptr<platform::photos::AssetExportSession> exportSession) {
  guideVideoID_ = videoID;
  guideVideoExportSession_ = std::move(exportSession);
}

// ---------------------------------------------------------------------------------
// The Guide-video confirmation.

void SBVocalyneEditorController::showConfirmGuideVideoMenu(bool show) {
  SBVocalyneEditorView& host = mainEditorView();
  // Leaving needs no loading view: the placement is stopped and removed before the bars change
  // back. finishGuideVideoAcceptance also comes through here, with the placement already gone.
  if (!show) {
    handleGuideVideoClose();
    setTopBarForMode(CreateMode);
    host.showPreviewBar(false, SBVocalyneEditorView::GuideVideoTrim);
    return;
  }
  setTopBarForMode(GuideVideoConfirmationMode);
  host.showPreviewBar(true, SBVocalyneEditorView::GuideVideoTrim);
  // Input stays ignored across two animations and the preparation. Every way out of the nested
  // callbacks has to end this once, including those where the editor has gone, or the whole
  // application would stay deaf to touches.
  Application::shared().beginIgnoringInteractionEvents();
  host.showLoadingView(true, [weak = editorGuideWeak(*this)](bool) {
    const auto self = weak.lock();
    if (!self) return Application::shared().endIgnoringInteractionEvents();
    self->preparePreviewForGuideVideoConfirmation([weak](bool success) {
      const auto self = weak.lock();
      if (!self) return Application::shared().endIgnoringInteractionEvents();
      QVariantMap properties = editorGuideFunnelInfo(*self);
      // True when no cell was selected or the picked file has no track that can be shown, the two
      // cases where the preparation reports false.
      properties.insert(QStringLiteral("errorPreview"), !success);
      SBAppAnalytics::sharedInstance().track(QStringLiteral("ShowGuideVideoPreview"), properties);
      self->mainEditorView().showLoadingView(false, [weak, success](bool) {
        const auto self = weak.lock();
        if (self) {
          // Playback waits until the loading view has gone, so the start of the video is not
          // played behind it. The placement is tested again because it may have been closed during
          // the animation.
          if (success && self->guideVideoPlayView_) {
            self->isPlaying_ = true;
            self->guideVideoPlayView_->playPlayer();
            self->handlePreviewTrimPlay();
          }
          // Runs after a failure too, since showGridPlaceholder put its image over the grid before
          // the outcome was known.
          self->checkRemoveLoadingImageView();
          if (success) {
            self->showFirstProjectTip();
            self->mainEditorView().setAccessibilityElements(
                {self->guideVideoPlayView_, self->trimMenu().shared_from_this()});
            NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification, nullptr);
          }
        }
        // Outside the test for the editor, so input returns even when the editor went away during
        // the animation.
        Application::shared().endIgnoringInteractionEvents();
      });
    });
  });
}

// Back from a menu: the placement kept in its cell, with its position, zoom, turn and
// kept range, plays again under the clip trim menu, which the panel's leaving laid out of
// the way.
void SBVocalyneEditorController::resumeGuideVideoPlacement() {
  handlePreviewClose();
  mainEditorView().showPreviewBar(true, SBVocalyneEditorView::GuideVideoTrim, [weak = editorGuideWeak(*this)](bool) {
    const auto self = weak.lock();
    // The bar's animation leaves time for the mode to change or the placement to close, so both
    // are checked again before anything plays.
    if (!self || self->currentMode() != GuideVideoConfirmationMode || !self->guideVideoPlayView_) return;
    self->isPlaying_ = true;
    self->guideVideoPlayView_->playPlayer();
    self->handlePreviewTrimPlay();
  });
}

void SBVocalyneEditorController::preparePreviewForGuideVideoConfirmation(std::function<void(bool success)> completion) {
  // Builds the placement inside the selected cell, gives it the picked video and sets the trim
  // strip and zoom slider to match. A given completion is called once, before this returns, with
  // false when there is no cell or no playable track.
  guideVideoPlayView_.reset();
  if (!selectedRecordView_) {
    if (completion) completion(false);
    return;
  }
  // The frame starts at 0, 0 because a subview is laid out in its parent's coordinates; it takes
  // the cell's size and not its position in the grid.
  const QRectF cell = selectedRecordView_->bounds();
  auto placement = std::make_shared<SBVocalyneClipVideoPlayerView>(QRectF(0, 0, cell.width(), cell.height()));
  guideVideoPlayView_ = placement;
  placement->setIsAccessibilityElement(true);
  placement->setAccessibilityTraits(AccessibilityTraitUpdatesFrequently);
  placement->setAccessibilityLabel(localizedString(
      QStringLiteral("Guide video, double tap to play and pause, or double tap and drag to adjust position")));
  // Its progress moves the clip trim's playhead, which Start and End take.
  placement->setDelegate(weakSelfAs<SBPlayerViewDelegate>());
  placement->setSelectedClipID(guideVideoID_);
  placement->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
      [this](GestureRecognizer& recognizer) { handleGuideVideoGesture(recognizer); }));
  selectedRecordView_->addSubview(placement);

  const std::optional<AssetTrack> track = editorGuidePlayableTrack(guideVideoExportSession_);
  // The placement is already in the cell at this point and stays there without a video.
  // showConfirmGuideVideoMenu therefore also checks success before it plays.
  if (!track) {
    if (completion) completion(false);
    return;
  }
  // The size as displayed is the stored size put through the track's rotation, with signs dropped
  // and the translation left out. For a 1920 by 1080 track with a quarter turn (m11 0, m12 1, m21
  // -1, m22 0) the width is |0 - 1080| = 1080 and the height |1920 + 0| = 1920, so a portrait
  // recording is placed as portrait.
  const QTransform& t = track->preferredTransform;
  const double nw = track->naturalSize.width(), nh = track->naturalSize.height();
  const QSizeF shown(std::abs(t.m11() * nw + t.m21() * nh), std::abs(t.m12() * nw + t.m22() * nh));
  // A track was found, so the session and its asset are known to be non-null and the asset can be
  // dereferenced below.
  const auto asset = guideVideoExportSession_->asset();
  placement->setupVideoLayerWithClipAsset(selectedRecordView_->videoAsset(), asset, shown);
  setupClipTimeControlWithTrack(track);
  placement->synchronizePlayerWithItem(
      platform::media::PlayerItem::create(platform::media::Composition::withAsset(*asset)));
  placement->setOriginalImageSize(shown);
  // The lower limit and current ratio are read after the placement has its cell and the video's
  // displayed size, as they belong to this video. The range is set before the value, so the value
  // meets the new limits and not those of an earlier video.
  Slider& zoom = trimMenu().trimClipTimeControl().zoomSlider();
  zoom.setMinimumValue(placement->getMininumRatioValue());
  zoom.setMaximumValue(1.5);
  zoom.setValue(placement->ratioValue());
  if (completion) completion(true);
}

// Can be called repeatedly: a null placement means it is already closed. Pausing comes before the
// removal, so playback stops even if something else still holds the view. isPlaying_ is left to
// the caller.
void SBVocalyneEditorController::handleGuideVideoClose() {
  if (!guideVideoPlayView_) return;
  guideVideoPlayView_->pausePlayer();
  guideVideoPlayView_->removeFromSuperview();
  guideVideoPlayView_.reset();
}

void SBVocalyneEditorController::handleGuideVideoGesture(GestureRecognizer& recognizer) {
  // A recognizer reports several states during one gesture; acting on the end alone makes one tap
  // toggle playback once.
  if (recognizer.state() != GestureRecognizer::State::Ended || !guideVideoPlayView_) return;
  if (guideVideoPlayView_->playing()) return guideVideoPlayView_->pausePlayer();
  guideVideoPlayView_->playPlayer();
  SBVideoTimeControl& strip = trimMenu().trimClipTimeControl().timeControl();
  const double seek = strip.seekTimeValue(), start = strip.startTimeValue(), stop = strip.stopTimeValue();
  // The start belongs to the kept range and the stop does not. With a range of 2 to 5 seconds, a
  // marker at 3 plays on from there, while one parked at 5 by playerDidChangeProgress falls
  // through and goes back to 2. Otherwise playback would start at the stop and be paused again by
  // the next progress report.
  if (start <= seek && seek < stop) return;
  guideVideoPlayView_->beginScrub();
  guideVideoPlayView_->scrubToValue(start, strip.bounds().width());
  guideVideoPlayView_->endScrub();
  // Marker and label are moved at once instead of waiting for the player's next progress report.
  strip.updateSeekMarkerForTime(start);
  updateSeekClipTrimTimeLabel();
}

// Drops the picked video and opens the camera again. selectedRecordView_ is kept on purpose,
// because prepareForSegue hands it to the camera as the cell to record into.
void SBVocalyneEditorController::didPressGuideVideoRedo() {
  mainEditorView().hideTip();
  guideVideoExportSession_.reset();
  guideVideoID_.clear();
  handleGuideVideoClose();
  performSegue(QStringLiteral("showCamera"));
  // Queued, so the bars change in a later turn of the main queue, after the segue has been
  // started.
  platform::foundation::DispatchQueue::main().async([weak = editorGuideWeak(*this)] {
    const auto self = weak.lock();
    if (!self) return;
    self->setTopBarForMode(CreateMode);
    self->mainEditorView().showPreviewBar(false, SBVocalyneEditorView::PreviewAlone);
  });
}

// Gives the part of the zoomed video that the cell shows, as fractions of the video's shown size,
// which makes it independent of screen size. With content of 100 by 100 at the origin, a shown
// size of 200 by 100 and a mask centre of 50, 50, x is (100 - 50) / 200 = 0.25 and y is 0, with
// width 0.5 and height 1: the middle half, full height.
QRectF SBVocalyneEditorController::guideVideoPlacementRect(const SBVocalyneClipVideoPlayerView& placement) {
  const QRectF shown = placement.videoLayer()->transform().mapRect(placement.maskBounds());
  const double w = shown.width(), h = shown.height();
  const QRectF content = placement.videoContentLayer()->bounds();
  // Keeps the divisions below from dividing by zero. The empty rectangle is what
  // didPressGuideVideoGood takes as a sign to stop.
  if (w <= 0 || h <= 0) return {};
  const QPointF centre = placement.maskCenter();
  return {(content.center().x() + w / 2 - (centre.x() + content.center().x())) / w,
          (content.bottom() + h / 2 - (centre.y() + 2 * content.center().y())) / h, content.width() / w,
          content.height() / h};
}

// Input is ignored from here until the export's outcome has been shown. Without a
// placement (after a failed export) or with a range under the shortest, nothing starts.
void SBVocalyneEditorController::didPressGuideVideoGood() {
  SBVocalyneEditorView& host = mainEditorView();
  host.hideTip();
  // Range and rectangle are read, and both refusals made, before anything is paused or closed, so
  // a refused press leaves the placement as it was.
  const SBVideoTimeControl& strip = trimMenu().trimClipTimeControl().timeControl();
  const double start = strip.startTimeValue(), end = strip.stopTimeValue();
  const QRectF rect = guideVideoPlayView_ ? guideVideoPlacementRect(*guideVideoPlayView_) : QRectF();
  if (rect.isEmpty()) return;
  if (end - start < shortestTrimSeconds) return showTrimMinimumAlert({});
  // Asked before the export starts, since a finished export gives the cell its clip and the grid
  // would no longer count as empty.
  if (!gridView().hasAtLeastOneClipRecorded())
    SBAppAnalytics::sharedInstance().track(QStringLiteral("FirstGridFilled"),
                                           {{QStringLiteral("hasSkippedFrame"), false}});
  isPlaying_ = false;
  guideVideoPlayView_->pausePlayer();
  Button& trimPlay = host.trimPlayButton();
  trimPlay.setAccessibilityLabel(localizedString(QStringLiteral("Play")));
  View::animate(SBVocalyneEditorView::overlayDuration, [&trimPlay] { trimPlay.setAlpha(0); });
  Application::shared().beginIgnoringInteractionEvents();
  host.loadingView().setProgress(0);
  host.loadingView().progressLabel().setText(localizedString(QStringLiteral("Rendering...")));
  // Has to be read before handleGuideVideoClose releases the placement. From here on the export
  // works from copied numbers and not from the view.
  const double rotation = guideVideoPlayView_->maskRotation();
  handleGuideVideoClose();
  host.showLoadingViewForProgress(true, [weak = editorGuideWeak(*this), rect, rotation, start, end](bool) {
    const auto self = weak.lock();
    if (!self) return Application::shared().endIgnoringInteractionEvents();
    // Reports below 1 are dropped when the editor has gone; the one that reaches 1 still gives
    // input back.
    self->exportGuideVideo(rect, rotation, start, end,
                           [weak](const platform::image::Image& poster, const QUrl& audio,
                                  const std::optional<Error>& error, double progress) {
                             if (const auto self = weak.lock())
                               self->handleGuideExportResult(poster, audio, error, progress);
                             else if (progress >= 1)
                               Application::shared().endIgnoringInteractionEvents();
                           });
  });
}

void SBVocalyneEditorController::exportGuideVideo(const QRectF& rect, double rotation, double startTime, double endTime,
                                                  GuideExportCompletion completion) {
  if (!completion) return;
  // The failure is reported with progress 1 because handleGuideExportResult looks at an error only
  // once progress has reached 1. With a lower value the loading view would stay up and input would
  // stay ignored.
  if (!guideVideoExportSession_ || !selectedRecordView_) {
    completion({}, {}, Error{SBGuideVideoExport::errorDomain, -1, {}}, 1);
    return;
  }
  // The export is kept in a member because finishGuideVideoAcceptance reads the video's address
  // from it afterwards.
  guideVideoExport_ =
      SBGuideVideoExport::start(guideVideoExportSession_->asset(), guideVideoExportSession_->presetName(),
                                SBVocalyneAsset::workingVocalyneAsset(), selectedRecordView_->videoAsset(),
                                {rect, rotation, startTime, endTime}, std::move(completion));
}

void SBVocalyneEditorController::handleGuideExportResult(const platform::image::Image& poster, const QUrl& audio,
                                                         const std::optional<Error>& error, double progress) {
  SBVocalyneEditorView& host = mainEditorView();
  host.loadingView().setProgress(progress);
  // Anything below 1 just moves the progress bar; poster, audio and error count in the report that
  // reaches 1.
  if (progress < 1) return;
  if (!error) return finishGuideVideoAcceptance(poster, audio);
  guideVideoExport_.reset();
  // The error is copied into the callback, as the reference is good only for the length of this
  // call and the animation ends later. The text and progress are reset after the view has gone, so
  // the user does not see them jump back.
  host.showLoadingViewForProgress(false, [weak = editorGuideWeak(*this), failure = *error](bool) {
    const auto self = weak.lock();
    if (self) {
      SBVocalyneProgressView& loading = self->mainEditorView().loadingView();
      loading.setProgress(0);
      loading.progressLabel().setText(localizedString(QStringLiteral("Loading...")));
      QVariantMap properties = editorGuideFunnelInfo(*self);
      properties.insert(QStringLiteral("reason"), QStringLiteral("%1 %2").arg(failure.description()).arg(failure.code));
      SBAppAnalytics::sharedInstance().track(QStringLiteral("ApplyingGuideVideoFailed"), properties);
    }
    Application::shared().endIgnoringInteractionEvents();
  });
}

// The guide video becomes the project's video and the cell's first clip; the
// project's length becomes the kept length.
void SBVocalyneEditorController::finishGuideVideoAcceptance(const platform::image::Image& poster, const QUrl& audio) {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // The address must be taken before the next line releases the export that holds it.
  const QUrl video = guideVideoExport_ ? guideVideoExport_->videoURL() : QUrl();
  guideVideoExport_.reset();
  // A file that cannot be opened counts as 0 seconds.
  const auto seconds = [](const QUrl& file) {
    const auto asset = platform::media::Asset::open(file.toLocalFile(), nullptr);
    return asset ? asset->duration().seconds() : 0.0;
  };
  // The length is measured from the exported file, not computed as end minus start, so project and
  // settings match what was written.
  const double length = seconds(video);
  if (project) {
    project->setVideoURL(video);
    project->setPosterImage(poster);
    project->setDuration(length);
  }
  if (selectedRecordView_ && selectedRecordView_->videoAsset()) {
    // The clip's length comes from its own audio file, which may differ slightly from the video's.
    selectedRecordView_->videoAsset()->setDuration(seconds(audio));
    selectedRecordView_->videoAsset()->setAudioURL(audio);
    selectedRecordView_->updateThumbnailDisplay();
  }
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  settings.setRecordingInterval(length);
  // Read back from the settings instead of using length again, so the custom interval equals
  // whatever the settings have kept.
  settings.setCustomTimeInterval(settings.recordingInterval());
  SBVocalyneVideoView& grid = gridView();
  if (project) grid.updateBackgroundImageForFilter(qint32(project->filterType()));
  // The cell and session are released after their last use above. With the placement closed since
  // didPressGuideVideoGood, the call to showConfirmGuideVideoMenu has only the top bar and the
  // preview bar left to change.
  selectedRecordView_.reset();
  guideVideoExportSession_.reset();
  guideVideoID_.clear();
  showConfirmGuideVideoMenu(false);

  mainEditorView().showLoadingViewForProgress(false, [weak = editorGuideWeak(*this)](bool) {
    const auto self = weak.lock();
    if (self) {
      SBVocalyneProgressView& loading = self->mainEditorView().loadingView();
      loading.setProgress(0);
      loading.progressLabel().setText(localizedString(QStringLiteral("Loading...")));
    }
    Application::shared().endIgnoringInteractionEvents();
    // Input is restored first, so a vanished editor skips just the tip and the accessibility
    // notice.
    if (!self) return;
    if (self->gridView().hasAtLeastOneClipRecorded() && !SBVocalyneSettings::sharedSettings().didShowEnhanceAudio())
      self->showEnhanceAudioTip();
    NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification,
                                             self->mainEditorView().playBarButton().view().get());
  });
  // Tested after the cell received its audio, so this clip can be the one that completes the grid.
  // The tracked duration is rounded down: 14.9 seconds is sent as 14.
  if (grid.hasAllGridsFilled()) {
    QVariantMap filled{{QStringLiteral("StartedCount"), settings.startProjectCount()}};
    if (project) {
      filled.insert(QStringLiteral("GridPattern"), project->frameID());
      filled.insert(QStringLiteral("Spots"), quint64(project->gridRects().size()));
      filled.insert(QStringLiteral("Duration"), quint64(std::floor(project->duration())));
    }
    SBAppAnalytics::sharedInstance().track(QStringLiteral("AllGridsFilled"), filled);
  }
  SBAppAnalytics::sharedInstance().track(QStringLiteral("AppliedGuideVideo"), editorGuideFunnelInfo(*this));
  if (auto share = navigationItem().rightBarButtonItem()) share->setEnabled(grid.hasAtLeastOneClipRecorded());
}
