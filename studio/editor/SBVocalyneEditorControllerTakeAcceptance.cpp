// The two answers to a take in the Record confirmation: Accept merges it into the
// project's composite video, Redo throws it away and reopens the camera.
#include "studio/editor/SBVocalyneEditorController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaTimeCoding.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Toolbar.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/Logging.h"
#include "studio/editor/SBTrackingRecordFunnelInfo.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/render/SBVocalyneAssetMerge.h"

#include <cmath>

using platform::foundation::Localization::localizedString;
using platform::media::MediaTime;
using namespace platform::ui;

namespace {
// The English text itself is the lookup key, read as Latin-1. Changing a text here therefore also
// changes the key that the translations are found by.
QString takeAcceptanceText(const char* key) { return localizedString(QString::fromLatin1(key)); }

// Media error codes as the platform numbers them.
constexpr qint64 takeAcceptanceUnknownCode = -11800;
constexpr qint64 takeAcceptanceDiskFullCode = -11807;
constexpr qint64 takeAcceptanceServicesResetCode = -11819;
constexpr qint64 takeAcceptanceDecodeFailedCode = -11821;
constexpr qint64 takeAcceptanceNoDataCode = -11839;
constexpr qint64 takeAcceptanceInterruptedCode = -11847;

// The codes after which restarting the device is the user's best way out.
bool takeAcceptanceIsLowResources(qint64 code) {
  return code == takeAcceptanceUnknownCode || code == takeAcceptanceServicesResetCode ||
         code == takeAcceptanceDecodeFailedCode || code == takeAcceptanceNoDataCode;
}

const QString takeAcceptanceTotalTrimTimeKey = QStringLiteral("totalTrimTime");
const QString takeAcceptanceReasonKey = QStringLiteral("reason");
}  // namespace

// ---------------------------------------------------------------------------------
// Redo.

void SBVocalyneEditorController::didPressRecordRedo() {
  mainEditorView().hideTip();
  // An empty map stands in when no take is pending, so the event, the discarding and the way back
  // to the camera still run.
  const QVariantMap metadata = metaRecordingData_.value_or(QVariantMap());
  QVariantMap properties = trackingRecordFunnelInfo(gridView(), metadata);
  properties.insert(SBRecordingMetadata::hasSkippedFrameKey, metadata.value(SBRecordingMetadata::hasSkippedFrameKey));
  // Tracked before the take is discarded, while the grid and the metadata still describe it.
  SBAppAnalytics::sharedInstance().track(QStringLiteral("CancelRecordPreview"), properties);
  // The take's files go (those in the project's folder only) and the project forgets it.
  discardPendingTake(metadata);
  handlePreviewClose();
  performSegue(showCameraSegue, QVariant());
  // The top bar and the preview bar change in a later turn of the main queue, after the segue to
  // the camera has been started. The weak pointer is tested first because the raw this is valid
  // just while the editor lives.
  platform::foundation::DispatchQueue::main().async([weak = weak_from_this(), this] {
    if (weak.expired()) return;
    setTopBarForMode(CreateMode);
    mainEditorView().showPreviewBar(false, SBVocalyneEditorView::PreviewAlone);
  });
}

// ---------------------------------------------------------------------------------
// Accept.

double SBVocalyneEditorController::totalTrimTime() {
  // Gives the seconds cut from the end of the take, shortened to two decimals without rounding up.
  // With 12.5 seconds of playback and a stop time of 10.123, the difference 2.377 becomes 237.7,
  // then 237, then 2.37. Without a preview view the result is 0.
  if (!videoPreviewView_) return 0;
  return std::trunc((videoPreviewView_->totalPlayDuration() - trimMenu().timeControl().stopTimeValue()) * 100) / 100;
}

void SBVocalyneEditorController::didPressRecordGood() {
  SBVocalyneEditorView& host = mainEditorView();
  host.hideTip();
  // Both the pending metadata and the cell that receives the take are needed. If either is
  // missing, the press ends here and nothing has been tracked or locked.
  if (!metaRecordingData_ || !selectedRecordView_) return;
  SBVocalyneVideoView& grid = gridView();
  SBAppAnalytics& analytics = SBAppAnalytics::sharedInstance();
  const bool hasSkippedFrame = metaRecordingData_->value(SBRecordingMetadata::hasSkippedFrameKey).toBool();
  const double start = metaRecordingData_->value(SBRecordingMetadata::startTimeKey).toDouble();
  // The end comes from the trim strip as the user left it, while the start comes from the
  // recording's metadata.
  const double end = trimMenu().timeControl().stopTimeValue();
  // A take cut off at or before its own start would store an empty cell as recorded.
  if (start >= end) {
    return showAlertControllerOKWithTitle(takeAcceptanceText("Trim Video"),
                                          takeAcceptanceText("The end of the take must come after its start"));
  }

  // Counted before the merge, because the accepted take may fill another cell.
  // finishAcceptedTake() compares this with the count afterwards.
  bool oneCellWasRecorded = false;
  if (grid.hasAtLeastOneClipRecorded()) {
    oneCellWasRecorded = grid.currentNumberOfClipsRecorded() == 1;
  } else {
    analytics.track(QStringLiteral("FirstGridFilled"), {{SBRecordingMetadata::hasSkippedFrameKey, hasSkippedFrame}});
  }
  isPlaying_ = false;
  if (videoPreviewView_) videoPreviewView_->pause();
  Button& trimPlay = host.trimPlayButton();
  trimPlay.setAccessibilityLabel(takeAcceptanceText("Play"));
  SBVocalyneEditorView::animate(SBVocalyneEditorView::overlayDuration, [&trimPlay] { trimPlay.setAlpha(0); });

  // Worked out while the preview is still up, since totalTrimTime() returns 0 without one. The
  // value is then carried through the callbacks for the later events.
  const double trimTime = totalTrimTime();
  QVariantMap applying = trackingRecordFunnelInfo(grid, *metaRecordingData_);
  applying.insert(SBRecordingMetadata::hasSkippedFrameKey, hasSkippedFrame);
  applying.insert(takeAcceptanceTotalTrimTimeKey, trimTime);
  analytics.track(QStringLiteral("ApplyingMetaData"), applying);

  // Stored as start and duration. A take from 2.0 to 9.5 gives a range that starts at 2.0 and
  // lasts 7.5 seconds. The merge receives it with the metadata, and after a failure
  // handleApplyMetaErrorWithError() reads it back to restore the strip.
  metaRecordingData_->insert(SBVocalyneAssetMerge::gridTimeRangeKey,
                             platform::media::dictionaryFromTimeRange(
                                 {MediaTime::withSeconds(std::min(end, start), MediaTime::nanosecondScale),
                                  MediaTime::withSeconds(end - start, MediaTime::nanosecondScale)}));

  // From here on, each way out of the callbacks has to end this exactly once, including those
  // where the editor has gone. A missed call would leave the app ignoring touches, and an extra
  // one would upset the balance.
  Application::shared().beginIgnoringInteractionEvents();
  host.loadingView().setProgress(0);
  host.loadingView().progressLabel().setText(takeAcceptanceText("Rendering..."));
  handlePreviewClose();
  host.showLoadingViewForProgress(true, [this, weak = weak_from_this(), oneCellWasRecorded, hasSkippedFrame,
                                         trimTime](bool) {
    // The weak pointer is tested before any member is used through this. The metadata is tested
    // again because it can be cleared while the progress view is appearing.
    if (weak.expired() || !metaRecordingData_) return Application::shared().endIgnoringInteractionEvents();
    gridView().applyRecordingMetadata(*metaRecordingData_, [this, weak, oneCellWasRecorded, hasSkippedFrame, trimTime](
                                                               const std::optional<platform::foundation::Error>& error,
                                                               const QString& reason, double progress) {
      if (weak.expired()) {
        // With the editor gone, the merge may still report. Waiting for the final report releases
        // the input once, not on every call.
        if (progress >= 1.0) Application::shared().endIgnoringInteractionEvents();
        return;
      }
      mainEditorView().loadingView().setProgress(progress);
      if (progress < 1.0) return;
      // An empty reason marks success; the optional error is not what decides. Reports below 1.0
      // have already returned after moving the ring.
      if (reason.isEmpty()) return finishAcceptedTake(oneCellWasRecorded, hasSkippedFrame, trimTime);
      recoverFromFailedTake(error, reason, trimTime);
    });
  });
}

void SBVocalyneEditorController::finishAcceptedTake(bool oneCellWasRecorded, bool hasSkippedFrame,
                                                    double totalTrimTime) {
  SBVocalyneEditorView& host = mainEditorView();
  SBVocalyneVideoView& grid = gridView();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // Needs the selected cell, so it comes before selectedRecordView_ is reset below.
  if (selectedRecordView_) selectedRecordView_->updateThumbnailDisplay();
  grid.updateBackgroundImageForFilter(project ? qint32(project->filterType()) : 0);
  selectedRecordView_.reset();
  metaRecordingData_.reset();  // the merge cleared the project's pending take as it saved the composite
  showConfirmRecordMenu(false);
  host.showLoadingViewForProgress(false, [this, weak = weak_from_this()](bool) {
    // Comes before the test of the weak pointer, so input returns even if the editor went away
    // during the animation.
    Application::shared().endIgnoringInteractionEvents();
    if (weak.expired()) return;
    SBVocalyneEditorView& shown = mainEditorView();
    // The ring and its label are shared with ordinary loading, so the "Rendering..." text and the
    // full ring are put back for the next use.
    shown.loadingView().setProgress(0);
    shown.loadingView().progressLabel().setText(takeAcceptanceText("Loading..."));
    showEnhanceAudioTip();
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification,
                                                                   &shown.playBarButton());
  });

  SBAppAnalytics& analytics = SBAppAnalytics::sharedInstance();
  // Goes from one filled cell to two. Recording again over the only filled cell leaves the count
  // at 1, and the event is not sent.
  if (oneCellWasRecorded && grid.currentNumberOfClipsRecorded() == 2) {
    analytics.track(QStringLiteral("SecondGridFilled"), {{SBRecordingMetadata::hasSkippedFrameKey, hasSkippedFrame}});
  }
  if (grid.hasAllGridsFilled() && project) {
    analytics.track(QStringLiteral("AllGridsFilled"),
                    {{QStringLiteral("StartedCount"), SBVocalyneSettings::sharedSettings().startProjectCount()},
                     {QStringLiteral("GridPattern"), project->frameID()},
                     {QStringLiteral("Spots"), quint64(project->gridRects().size())},
                     {QStringLiteral("Duration"), quint64(std::max(0.0, std::floor(project->duration())))}});
  }
  QVariantMap applied = trackingRecordFunnelInfo(grid, {});
  applied.insert(takeAcceptanceTotalTrimTimeKey, totalTrimTime);
  analytics.track(QStringLiteral("AppliedMetaData"), applied);
  // Sharing is opened once the grid holds a recorded clip, which is read after the merge has
  // finished.
  if (grid.hasAtLeastOneClipRecorded()) {
    if (BarButtonItem* share = navigationItem().rightBarButtonItem().get()) share->setEnabled(true);
  }
}

// The tip about the sound panel, once per installation, after the first take.
void SBVocalyneEditorController::showEnhanceAudioTip() {
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  // Checked against the stored setting, which is written after the tip has been shown. A call with
  // an empty grid returns without using up the one showing.
  if (!gridView().hasAtLeastOneClipRecorded() || settings.didShowEnhanceAudio()) return;
  SBVocalyneEditorView& host = mainEditorView();
  const auto sound = host.volumeBarButton().view();
  // The button's frame is in its superview's coordinates and is converted to the host's, where the
  // tip is placed. If the button has no view in place yet, a 16 by 16 spot at the toolbar's top
  // edge is used: for a host 390 wide, its x is 390 / 3 - 5 = 125.
  const QRectF anchor = sound && sound->superview()
                            ? sound->superview()->convertRect(sound->frame(), &host)
                            : QRectF(host.bounds().width() / 3 - 5, host.editorToolbar().frame().y(), 16, 16);
  host.showTipWithMessage(takeAcceptanceText("Enhance to recording studio quality with the NEW EQ and Processors"),
                          anchor, SBVocalyneEditorView::TipDirection::Above);
  settings.setDidShowEnhanceAudio(true);
}

void SBVocalyneEditorController::recoverFromFailedTake(const std::optional<platform::foundation::Error>& error,
                                                       const QString& reason, double totalTrimTime) {
  qCWarning(lcEditor).noquote() << "accepting the take failed:" << reason;
  // Input stays locked through this whole recovery: the progress view goes, the ordinary ring
  // comes up, and handleApplyMetaErrorWithError() rebuilds the preview beneath it before releasing
  // input.
  mainEditorView().showLoadingViewForProgress(false, [this, weak = weak_from_this(), error, reason,
                                                      totalTrimTime](bool) {
    if (weak.expired()) return Application::shared().endIgnoringInteractionEvents();
    SBVocalyneEditorView& host = mainEditorView();
    host.loadingView().setProgress(0);
    host.loadingView().progressLabel().setText(takeAcceptanceText("Loading..."));
    // The pending metadata is still present here, as the failing path does not reset it. The event
    // can describe the take, and Accept can use it again.
    QVariantMap failed = trackingRecordFunnelInfo(gridView(), metaRecordingData_.value_or(QVariantMap()));
    failed.insert(takeAcceptanceReasonKey, reason);
    failed.insert(takeAcceptanceTotalTrimTimeKey, totalTrimTime);
    SBAppAnalytics::sharedInstance().track(QStringLiteral("ApplyingMetaDataFailed"), failed);
    // A failure may come with a reason but no error object. The reason is then wrapped in one, so
    // that the rest of the path has an error to pass on.
    const platform::foundation::Error shown = error.value_or(platform::foundation::Error::make(QString(), 0, reason));
    host.showLoadingView(true, [this, weak, shown](bool) {
      if (weak.expired()) return Application::shared().endIgnoringInteractionEvents();
      handleApplyMetaErrorWithError(shown);
    });
  });
}

// The confirmation stays open on the same take, so that Accept can be tried again.
void SBVocalyneEditorController::handleApplyMetaErrorWithError(const platform::foundation::Error& error) {
  preparePreviewViewForVideoConfirmation([this, weak = weak_from_this(), error](bool rebuilt) {
    if (weak.expired()) return Application::shared().endIgnoringInteractionEvents();
    mainEditorView().showLoadingView(false, [this, weak, error, rebuilt](bool) {
      // The single release on this path, made before the weak pointer is tested so that it also
      // happens when the editor has gone.
      Application::shared().endIgnoringInteractionEvents();
      if (weak.expired()) return;
      // The alert is shown whether or not the preview could be rebuilt. Restoring the strip and
      // playing, below, need the rebuilt preview.
      showCameraRecordGoodErrorAlertWithError(error);
      if (!rebuilt) return;
      const auto span = platform::media::timeRangeFromVariant(
          metaRecordingData_.value_or(QVariantMap()).value(SBVocalyneAssetMerge::gridTimeRangeKey));
      // The end is the stored start plus duration, so the range from 2.0 lasting 7.5 sets the stop
      // time back to 9.5, where the user had left it. With no readable range it is set to 0.
      trimMenu().timeControl().setStopTimeValue(span ? span->end().seconds() : 0);
      handlePreviewTrimPlay();
    });
  });
}

// ---------------------------------------------------------------------------------
// Errors.

void SBVocalyneEditorController::showCameraRecordGoodErrorAlertWithError(const platform::foundation::Error& error) {
  // The codes have a meaning within the media domain alone. The same number from another domain
  // gets the general message and no "Learn More" button.
  const bool media = error.domain == platform::media::mediaErrorDomain;
  auto alert = AlertController::make(takeAcceptanceText("Error"),
                                     media ? getErrorMessageForAVFoundationErrorDomainCode(error.code)
                                           : takeAcceptanceText("An error occured, please try again"),
                                     AlertController::Style::Alert);
  // The same test that selects the low-resources message. A code of -11807 passes the domain check
  // but gets the disk space text with "OK" as the single button.
  if (media && takeAcceptanceIsLowResources(error.code)) {
    alert->addAction(AlertAction::make(takeAcceptanceText("Learn More"), AlertAction::Style::Default,
                                       [this](AlertAction&) { handleWebkitDisplayForForceReset(); }));
  }
  alert->addAction(AlertAction::make(takeAcceptanceText("OK"), AlertAction::Style::Default));
  present(alert, true);
}

// Expects a code from the media domain, which the caller has checked. Codes not covered by the
// three cases get the same general text that the alert uses for other domains.
QString SBVocalyneEditorController::getErrorMessageForAVFoundationErrorDomainCode(qint64 code) {
  if (takeAcceptanceIsLowResources(code)) {
    return takeAcceptanceText(
        "Your device is running low on resources, there might be too many apps are running in the background. Please "
        "close some of your backgrounds apps and perform a hard restart of your device. Press \"Learn More\" to get "
        "information on how to perform a hard restart");
  }
  if (code == takeAcceptanceDiskFullCode) {
    return takeAcceptanceText("Your device's disk space is running low. Please free space to continue recording");
  }
  if (code == takeAcceptanceInterruptedCode) {
    return takeAcceptanceText("Something interrupted your recording session, please try again");
  }
  return takeAcceptanceText("An error occured, please try again");
}
