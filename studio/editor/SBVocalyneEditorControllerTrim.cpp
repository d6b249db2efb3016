// The editor's trims: the project trimmer that cuts the end of a take under review,
// and the guide video's clip trim with its Start and End buttons.
#include "platform/foundation/Localization.h"
#include "platform/media/Asset.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/editor/SBTrimTimeTexts.h"
#include "studio/editor/SBVideoTimeControl.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <algorithm>
#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// The End button waits until the playhead is this far past the start, in seconds.
constexpr double editorTrimEndButtonLead = 1.0;
// Tall enough for the guide video's clip trim menu: strip, buttons and placement row, in points.
constexpr double editorTrimMenuHeight = 194;
}  // namespace

// Works only after installTrimMenu has given the main editor view its menu: the pointer is cast
// down and dereferenced without a check.
SBVocalyneEditorTrimMenu& SBVocalyneEditorController::trimMenu() {
  return static_cast<SBVocalyneEditorTrimMenu&>(*mainEditorView().trimMenuView());
}

void SBVocalyneEditorController::installTrimMenu() {
  // The width starts at zero because the menu's layoutSubviews works out each column from the
  // bounds it has at that time; only the height is settled here.
  auto menu = std::make_shared<SBVocalyneEditorTrimMenu>(QRectF(0, 0, 0, editorTrimMenuHeight));
  mainEditorView_->setTrimMenuView(menu);
  SBVideoTimeTrimmerControl& trimmer = menu->timeControl();
  // The handlers here hold a plain this, so the menu's controls must not fire once the controller
  // is gone.
  trimmer.addAction(TouchDown, [this](Control&) { onTrimSeekBegan(); });
  trimmer.addAction(ValueChanged, [this](Control&) { onTrimSeekMoved(); });
  // A drag can finish off the strip, so both kinds of release end it; with the inside one alone, a
  // scrub begun on TouchDown could stay open.
  trimmer.addAction(TouchUpInside | TouchUpOutside, [this](Control&) { onTrimSeekEnded(); });
  SBVocalyneEditorTrimClipMenu& clipMenu = menu->trimClipTimeControl();
  SBVideoTimeControl& strip = clipMenu.timeControl();
  strip.addAction(TouchDown, [this](Control&) { onClipTrimSeekBegan(); });
  strip.addAction(ValueChanged, [this](Control&) { onClipTrimSeekMoved(); });
  strip.addAction(TouchUpInside | TouchUpOutside, [this](Control&) { onClipTrimSeekEnded(); });
  strip.setSetStartButton(std::static_pointer_cast<Button>(clipMenu.startTimeButton().shared_from_this()));
  strip.setSetEndButton(std::static_pointer_cast<Button>(clipMenu.endTimeButton().shared_from_this()));
  clipMenu.startTimeButton().addAction(TouchUpInside, [this](Control&) { didPressClipTrimStartTime(); });
  clipMenu.endTimeButton().addAction(TouchUpInside, [this](Control&) { didPressClipTrimEndTime(); });
}

// onOK may be empty, as it is for both clip trim buttons, and then OK merely closes the alert. The
// message spells out its 6 seconds, so it has to change together with shortestTrimSeconds.
void SBVocalyneEditorController::showTrimMinimumAlert(std::function<void()> onOK) {
  auto alert = AlertController::make(localizedString(QStringLiteral("Trim Video")),
                                     localizedString(QStringLiteral("Video must be 6 seconds or more")),
                                     AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Default,
                                     [onOK = std::move(onOK)](AlertAction&) {
                                       if (onOK) onOK();
                                     }));
  present(alert, true);
}

// ---------------------------------------------------------------------------------
// The project trimmer.

void SBVocalyneEditorController::setupTimeControl() {
  // With no preview there is no duration or picture source to set up, and isFirstLoad keeps its
  // value.
  if (!videoPreviewView_) return;
  SBVideoTimeTrimmerControl& trimmer = trimMenu().timeControl();
  // Missing metadata becomes an empty map, whose absent values convert to 0, so the sum below is
  // then 0.
  const QVariantMap metadata = metaRecordingData_.value_or(QVariantMap());
  trimmer.setImageDelegate(std::static_pointer_cast<SBVideoPreviewView>(videoPreviewView_->shared_from_this()));
  trimmer.setTotalTimeValue(videoPreviewView_->totalPlayDuration());
  // This is where the take ends on the project timeline: one that starts at 12 s and lasts 8 s
  // gives 20 s.
  trimmer.setTrimmingVideoTotalTimeValue(metadata.value(SBRecordingMetadata::startTimeKey).toFloat() +
                                         metadata.value(SBRecordingMetadata::durationKey).toFloat());
  // A trim end kept from before goes to the trimmer and the preview alike, so that the handle and
  // the playback stop at the same time.
  if (const auto kept = keptReviewTrimEnd()) {
    trimmer.setStopTimeValue(*kept);
    videoPreviewView_->updateRecordedPreviewVideoEndTime(*kept);
  }
  // The reload comes after the totals and the stop are set, and the labels after the reload, since
  // they read the trimmer's seek and stop times back.
  trimmer.reloadTimeData();
  updateTrimSeekTimeLabel();
  isFirstLoad = false;
}

// Every preview of this take built while it is under review, the menus' included.
std::optional<double> SBVocalyneEditorController::keptReviewTrimEnd() const {
  // The kept end counts only while the take's video URL is still the one it was stored with;
  // otherwise a trim made on one take would cut another.
  if (!reviewTrimBehindMenu_ || !metaRecordingData_ ||
      reviewTrimBehindMenu_->take != metaRecordingData_->value(SBRecordingMetadata::videoURLKey))
    return std::nullopt;
  return reviewTrimBehindMenu_->end;
}

void SBVocalyneEditorController::onTrimSeekBegan() {
  if (!videoPreviewView_) return;
  mainEditorView().hideTip();
  // Playback is halted before the scrub begins, so that from here on the drag alone moves the
  // playhead. onTrimSeekEnded closes the scrub opened here.
  isPlaying_ = false;
  videoPreviewView_->pause();
  handlePreviewTrimPlay();
  videoPreviewView_->beginScrub();
}

void SBVocalyneEditorController::onTrimSeekMoved() {
  if (videoPreviewView_) {
    const SBVideoTimeTrimmerControl& trimmer = trimMenu().timeControl();
    // The strip's width goes along with the time, here as in the clip trim's move handler.
    videoPreviewView_->scrubToValue(trimmer.seekTimeValue(), trimmer.bounds().width());
    Slider& slider = mainEditorView().previewBar().timeSlider();
    // The trimmer may reach past the bar's range: at 31.5 s with a slider maximum of 30, the
    // slider is set to 30.
    slider.setValue(std::min(trimmer.seekTimeValue(), slider.maximumValue()));
  }
  // The labels follow the strip even when there is no preview to scrub.
  updateTrimSeekTimeLabel();
}

// Only a drag of the end handle moves the end of the take; a first take must end at
// 6 s or later on the project timeline.
void SBVocalyneEditorController::onTrimSeekEnded() {
  if (videoPreviewView_) {
    SBVideoTimeTrimmerControl& trimmer = trimMenu().timeControl();
    if (trimmer.isAdjustingStopTime()) {
      // The shortest length binds only while no clip is recorded. A stop at 4.2 s brings the alert
      // for a first take, but is applied at once when the grid already holds a clip.
      if (gridView().currentNumberOfClipsRecorded() != 0 || trimmer.stopTimeValue() >= shortestTrimSeconds) {
        videoPreviewView_->updateRecordedPreviewVideoEndTime(trimmer.stopTimeValue());
      } else {
        // The alert can stay up after the editor has gone, so its handler holds a weak pointer and
        // does nothing if the lock fails.
        const auto weak = std::weak_ptr(std::static_pointer_cast<SBVocalyneEditorController>(shared_from_this()));
        showTrimMinimumAlert([weak] {
          const auto self = weak.lock();
          if (!self) return;
          SBVideoTimeTrimmerControl& shown = self->trimMenu().timeControl();
          // Pressing OK moves the handle out to the shortest allowed stop and puts the seek marker
          // there too; the label update that follows then reads both new values.
          shown.setStopTimeValue(shortestTrimSeconds);
          shown.updateSeekMarkerForTime(shortestTrimSeconds);
          self->updateTrimSeekTimeLabel();
        });
      }
    }
    // The scrub ends on each path, also when the alert has just been raised, to match the
    // beginScrub of the touch down.
    videoPreviewView_->endScrubForTrimmng();
  }
  updateTrimSeekTimeLabel();
}

// Brings everything that shows the trimmer's times in line with it: the menu's labels, the spoken
// values of both strips and the preview bar. Call it after the trimmer has changed, as it only
// reads from there.
void SBVocalyneEditorController::updateTrimSeekTimeLabel() {
  SBVocalyneEditorTrimMenu& menu = trimMenu();
  const double seek = menu.timeControl().seekTimeValue();
  const QString seekText = convertTimeIntervalWithTenths(seek);
  menu.seekTimeLabel().setText(seekText);
  menu.trimClipTimeControl().timeControl().setAccessibilityValue(accessibilityLabelForTimeString(seekText));
  menu.timeControl().setAccessibilityValue(accessibilityLabelForTimeString(seekText));
  menu.endTimeLabel().setText(trimEndTimeText(menu.timeControl().stopTimeValue()));
  // The stop is stored here and not by the callers, so each path that moves the handle and then
  // refreshes the labels refreshes previewTrimStop_ as well.
  previewTrimStop_->store(menu.timeControl().stopTimeValue());
  SBVocalyneEditorPreviewBar& bar = mainEditorView().previewBar();
  bar.currentTimeLabel().setText(convertTimeInterval(seek));
  // The remaining time is counted against the bar's own slider maximum, not against the trimmer's
  // total.
  bar.remainingTimeLabel().setText(remainingTimeText(bar.timeSlider().maximumValue(), seek));
}

void SBVocalyneEditorController::didPressPreviewTrimGood() { showPreviewMenu(false); }

// ---------------------------------------------------------------------------------
// The guide video's clip trim.

void SBVocalyneEditorController::setupClipTimeControlWithTrack(
    const std::optional<platform::media::AssetTrack>& track) {
  // A missing track, or one whose duration is not a number of seconds, counts as length 0, which
  // keeps such values out of the arithmetic below.
  const double clipLength = track && track->timeRange.duration.isNumeric() ? track->timeRange.duration.seconds() : 0;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const double projectLength = project ? project->originalDuration() : 0;
  // The clip keeps at most the length of the project: a 45 s video in a 30 s project starts out
  // with 0 to 30, while a 20 s video is kept whole. Without a project this is 0.
  const double kept = std::min(projectLength, clipLength);
  SBVocalyneEditorTrimClipMenu& clipMenu = trimMenu().trimClipTimeControl();
  SBVideoTimeControl& strip = clipMenu.timeControl();
  if (guideVideoPlayView_) strip.setImageDelegate(guideVideoPlayView_);
  strip.setTotalTimeValue(clipLength);
  strip.setStartTimeValue(0);
  strip.setStopTimeValue(kept);
  strip.trimStartMarker().setHidden(false);
  strip.trimEndMarker().setHidden(false);
  // Length, start, stop and markers are in place before the strip reloads; only then is the
  // playhead put back to the beginning.
  strip.reloadTimeData();
  strip.updateSeekMarkerForTime(0);
  // Besides the label this sets the End button: playhead and start are both 0 here, so End is off
  // until the strip is dragged.
  updateSeekClipTrimTimeLabel();
  const QString start = QStringLiteral("Start"), end = QStringLiteral("End");
  clipMenu.startTimeButton().setTitle(clipTrimButtonTitle(start, 0));
  clipMenu.startTimeButton().setAccessibilityLabel(clipTrimButtonAccessibilityLabel(start, 0));
  clipMenu.endTimeButton().setTitle(clipTrimButtonTitle(end, kept));
  clipMenu.endTimeButton().setAccessibilityLabel(clipTrimButtonAccessibilityLabel(end, kept));
  isFirstLoad = false;
}

void SBVocalyneEditorController::onClipTrimSeekBegan() {
  mainEditorView().hideTip();
  if (guideVideoPlayView_) guideVideoPlayView_->beginScrub();
}

void SBVocalyneEditorController::onClipTrimSeekMoved() {
  // Unlike the project trimmer, nothing is refreshed here without a player, not even the time
  // label.
  if (!guideVideoPlayView_) return;
  const SBVideoTimeControl& strip = trimMenu().trimClipTimeControl().timeControl();
  guideVideoPlayView_->scrubToValue(strip.seekTimeValue(), strip.bounds().width());
  updateSeekClipTrimTimeLabel();
}

void SBVocalyneEditorController::onClipTrimSeekEnded() {
  if (!guideVideoPlayView_) return;
  guideVideoPlayView_->endScrub();
  updateSeekClipTrimTimeLabel();
}

void SBVocalyneEditorController::updateSeekClipTrimTimeLabel() {
  SBVocalyneEditorTrimClipMenu& clipMenu = trimMenu().trimClipTimeControl();
  const QString seek = convertTimeIntervalWithTenths(clipMenu.timeControl().seekTimeValue());
  clipMenu.seekTimeLabel().setText(seek);
  clipMenu.timeControl().setAccessibilityValue(accessibilityLabelForTimeString(seek));
  // The End button depends on the playhead, so it is checked wherever the playhead's label is
  // refreshed.
  checkEnableDisableEndButton();
}

void SBVocalyneEditorController::checkEnableDisableEndButton() {
  SBVocalyneEditorTrimClipMenu& clipMenu = trimMenu().trimClipTimeControl();
  const SBVideoTimeControl& strip = clipMenu.timeControl();
  const double seek = strip.seekTimeValue(), start = strip.startTimeValue();
  // With the start at 10 s, End is off at 10.5 and on from 11. This is a looser test than the one
  // made on the press: at 13 the button is on, yet pressing it brings the minimum alert.
  const bool enable = seek >= start && seek - start >= editorTrimEndButtonLead;
  // The button is touched only when its state really changes, since this runs on each move of a
  // drag.
  if (clipMenu.endTimeButton().isEnabled() != enable) clipMenu.endTimeButton().setEnabled(enable);
}

// A start that would leave less than the shortest range before the stop (or before
// the end of the video, when the stop moves with it) is refused like a short End.
void SBVocalyneEditorController::didPressClipTrimStartTime() {
  SBVocalyneEditorTrimClipMenu& clipMenu = trimMenu().trimClipTimeControl();
  SBVideoTimeControl& strip = clipMenu.timeControl();
  const double start = strip.seekTimeValue();
  const double stop = strip.stopTimeValue();
  // The stop has to move when the new start falls in the same whole second or a later one, or when
  // the range would exceed the longest trim. A start at 12.2 with a stop at 12.9 counts as the
  // same second.
  const bool stopMoves = std::floor(start) >= std::floor(stop) || stop - start > SBVideoTimeControl::maxLongTrimTime;
  const double keptStop =
      stopMoves ? std::min(strip.totalTimeValue(), start + SBVideoTimeControl::maxLongTrimTime) : stop;
  // The resulting stop is worked out before the strip is touched, so a refused press leaves the
  // old range standing. In a 50 s video with the stop at 30, a start at 48 could reach 50 at best;
  // those 2 s are too short.
  if (keptStop - start < shortestTrimSeconds) return showTrimMinimumAlert({});
  strip.updateStartTimeForLongTrim();
  const QString startKey = QStringLiteral("Start"), endKey = QStringLiteral("End");
  clipMenu.startTimeButton().setTitle(clipTrimButtonTitle(startKey, strip.startTimeValue()));
  clipMenu.startTimeButton().setAccessibilityLabel(clipTrimButtonAccessibilityLabel(startKey, strip.startTimeValue()));
  // The End title is written again as well, because the stop may have moved along with the start.
  clipMenu.endTimeButton().setTitle(clipTrimButtonTitle(endKey, strip.stopTimeValue()));
  clipMenu.endTimeButton().setAccessibilityLabel(clipTrimButtonAccessibilityLabel(endKey, strip.stopTimeValue()));
  // The End button's lead is measured from the start, so a new start can switch it off.
  checkEnableDisableEndButton();
}

void SBVocalyneEditorController::didPressClipTrimEndTime() {
  SBVocalyneEditorTrimClipMenu& clipMenu = trimMenu().trimClipTimeControl();
  SBVideoTimeControl& strip = clipMenu.timeControl();
  // With the start at 10 s, a playhead at 14 leaves 4 s and is refused, while 16 passes. A
  // playhead before the start gives a negative length and is refused too.
  if (strip.seekTimeValue() - strip.startTimeValue() < shortestTrimSeconds) return showTrimMinimumAlert({});
  strip.updateEndTimeForLongTrim();
  const QString endKey = QStringLiteral("End");
  // The title reads the stop back from the strip, not from the playhead, so it shows the value the
  // strip has really taken.
  clipMenu.endTimeButton().setTitle(clipTrimButtonTitle(endKey, strip.stopTimeValue()));
  checkEnableDisableEndButton();
  clipMenu.endTimeButton().setAccessibilityLabel(clipTrimButtonAccessibilityLabel(endKey, strip.stopTimeValue()));
}
