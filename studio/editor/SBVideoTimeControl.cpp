/*
 * Keeps a start and a stop time over a scrolling thumbnail strip and draws them as markers and a
 * mask. setTotalTimeValue comes first, as it resets the range and the other setters do nothing
 * without media; reloadTimeData then rebuilds the cells and insets. Scrolling updates the seek
 * time, which updateStartTimeForLongTrim and updateEndTimeForLongTrim take over as the new start
 * or stop. Changes to the range or the scroll position end in updateMaskingLayer, which redraws
 * from the current times.
 */
#include "studio/editor/SBVideoTimeControl.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/editor/SBVideoTimeThumbnailCell.h"
#include "studio/preview/SBVideoTimeControlDelegate.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {
std::shared_ptr<View> marker() {
  auto view = std::make_shared<View>(QRectF(0, 0, SBVideoTimeControl::markerWidth, SBVideoTimeControl::markerHeight));
  view->setBackgroundColor(sbAppRedColor());
  view->setUserInteractionEnabled(false);
  view->setHidden(true);
  return view;
}
}  // namespace

SBVideoTimeControl::SBVideoTimeControl(const QRectF& frame)
    : SBTimeStripControl(frame, stripHeight),
      trimStartMarker_(marker()),
      trimEndMarker_(marker()),
      playhead_(std::make_shared<ImageView>()) {
  // Until updateMaskingLayer first runs, the path covers the whole strip, so nothing is dimmed
  // before there is a range.
  QPainterPath everything;
  everything.addRect(QRectF(0, 0, bounds().width(), stripHeight));
  maskingLayer().setPath(everything);
  playhead_->setFrame(QRectF(0, 0, 4, 58));
  playhead_->setBackgroundColor(QColor(255, 255, 255, 242));
  playhead_->setUserInteractionEnabled(false);
  playhead_->layer().setCornerRadius(2);
  trimContainerView().addSubview(playhead_);
  videoFrameCollectionView().registerCellClass(SBVideoTimeThumbnailCell::reuseIdentifier, [](const QString& id) {
    return std::make_shared<SBVideoTimeThumbnailCell>(id);
  });
  videoFrameCollectionView().addSubview(trimStartMarker_);
  videoFrameCollectionView().addSubview(trimEndMarker_);
}

// Also resets the range to the first stretch that fits the strip: 10 s of media gives 0 to 6, and
// 4 s gives 0 to 4. Cells and insets stay as they were until reloadTimeData.
void SBVideoTimeControl::setTotalTimeValue(double seconds) {
  totalTimeValue_ = std::max(0.0, seconds);
  startTimeValue_ = 0;
  stopTimeValue_ = std::min(totalTimeValue_, getMaxVideoTime());
  updateMaskingLayer();
}

void SBVideoTimeControl::setStartTimeValue(double seconds) {
  if (totalTimeValue_ <= 0) return;
  // Stored without clamping, unlike the stop time. This setter scrolls the strip to the start
  // instead of calling updateMaskingLayer itself.
  startTimeValue_ = seconds;
  setStartTimeForLongTrimPlay();
}

void SBVideoTimeControl::setStopTimeValue(double seconds) {
  if (totalTimeValue_ <= 0) return;
  stopTimeValue_ = std::min(seconds, totalTimeValue_);
  updateMaskingLayer();
}

void SBVideoTimeControl::reloadTimeData() {
  if (totalTimeValue_ <= 0) {
    maskingWidth_ = 0;
    videoFrameCollectionView().reloadData();
    return;
  }
  // Copied before the strip is reloaded and scrolled, so the two setters at the end put back the
  // range held on entry whatever those steps trigger.
  const double start = startTimeValue_;
  const double stop = stopTimeValue_;
  maskingWidth_ = reloadStrip();
  CollectionView& strip = videoFrameCollectionView();
  const double end = std::floor(getComputedScrollViewSize() + maskingWidth_ - strip.bounds().width());
  const double x = std::min(geometry().contentXForTime(start), end) - bounds().width() / 2;
  strip.setContentOffset(QPointF(x, strip.contentOffset().y()));
  // Scrolls to the start again, so this sets the final offset in place of the capped one above;
  // setStopTimeValue then redraws the mask with both times in place.
  setStartTimeValue(start);
  setStopTimeValue(stop);
}

void SBVideoTimeControl::updateMaskingLayer() {
  if (totalTimeValue_ <= 0) return;
  CollectionView& strip = videoFrameCollectionView();
  strip.layoutIfNeeded();  // new cells go in beneath the markers
  const double xs = geometry().contentXForTime(startTimeValue_);
  const double xe = geometry().contentXForTime(stopTimeValue_);
  const double height = strip.frame().height();
  // Both markers lie inside the kept range: the start's left edge is at xs and the end's right
  // edge at xe. Rounding moves each outward by less than a point.
  trimStartMarker_->setFrame(QRectF(std::floor(xs), 0, markerWidth, height));
  trimEndMarker_->setFrame(QRectF(std::ceil(xe - markerWidth), 0, markerWidth, height));
  strip.bringSubviewToFront(*trimStartMarker_);
  strip.bringSubviewToFront(*trimEndMarker_);
  // The markers scroll with the strip's content, but the mask belongs to the backing view, which
  // stays put, so its path must be worked out again on each scroll. With the start at content x
  // 100 and an offset of 140, the start is at -40 and is cut to 0.
  const double start = std::max(0.0, stripXIn(xs, backingMaskView()));
  const double end = stripXIn(xe, backingMaskView());
  QPainterPath kept;
  kept.addRect(QRectF(start, 0, end - start, markerHeight));
  maskingLayer().setPath(kept);
}

void SBVideoTimeControl::updateSeekMarkerForTime(double seconds) {
  // A time outside the trimmed range leaves the strip where it is.
  if (totalTimeValue_ <= 0 || seconds < startTimeValue_ || seconds > stopTimeValue_) return;
  scrollToCentre(seconds);
}

void SBVideoTimeControl::setStartTimeForLongTrimPlay() {
  if (totalTimeValue_ > 0) scrollToCentre(startTimeValue_);
}

void SBVideoTimeControl::setEndTimeForLongTrimPlay() {
  // Goes to one second before the stop, so the end of the take can be previewed: a stop of 20
  // gives 19, and 0.5 gives 0.
  if (totalTimeValue_ > 0) scrollToCentre(std::max(stopTimeValue_ - 1, 0.0));
}

void SBVideoTimeControl::retitle(const std::weak_ptr<Button>& button, const char* key, double seconds) {
  // The buttons are held weakly, so one that is gone or was never set is skipped.
  if (const auto shown = button.lock()) {
    shown->setTitle(
        QStringLiteral("%1 %2").arg(platform::foundation::Localization::localizedString(QString::fromLatin1(key)),
                                    convertTimeIntervalWithTenths(seconds)));
  }
}

void SBVideoTimeControl::updateStartTimeForLongTrim() {
  startTimeValue_ = seekTimeValue_;
  retitle(setStartButton_, "START", startTimeValue_);
  // Compares whole seconds, so a start of 12.2 has reached a stop of 12.9. The stop then moves to
  // the longest allowed take after the start, or to the media's end if that is nearer; a range
  // that is too long gets the same treatment.
  const bool reachedStop = std::floor(startTimeValue_) >= std::floor(stopTimeValue_);
  if (reachedStop || stopTimeValue_ - startTimeValue_ > maxLongTrimTime) {
    stopTimeValue_ = std::min(totalTimeValue_, startTimeValue_ + maxLongTrimTime);
    retitle(setEndButton_, "END", stopTimeValue_);
  }
  updateMaskingLayer();
}

void SBVideoTimeControl::updateEndTimeForLongTrim() {
  stopTimeValue_ = seekTimeValue_;
  retitle(setEndButton_, "END", stopTimeValue_);
  updateMaskingLayer();
}

void SBVideoTimeControl::layoutSubviews() {
  // The base class must place the strip first, because the playhead's centre and the mask are both
  // computed from its frame.
  SBTimeStripControl::layoutSubviews();
  const QRectF strip =
      videoFrameCollectionView().convertRect(videoFrameCollectionView().bounds(), &trimContainerView());
  playhead_->setCenter(QPointF(bounds().width() / 2, strip.center().y()));
  updateMaskingLayer();
}

int SBVideoTimeControl::numberOfItems(CollectionView&, int) { return getTotalNumberOfEntries(); }

std::shared_ptr<CollectionViewCell> SBVideoTimeControl::cellForItem(CollectionView& collectionView,
                                                                    const IndexPath& indexPath) {
  // The cast holds because the constructor registers this cell class under the same identifier.
  auto cell = std::static_pointer_cast<SBVideoTimeThumbnailCell>(
      collectionView.dequeueReusableCell(SBVideoTimeThumbnailCell::reuseIdentifier));
  // A reused cell still holds another second's thumbnail; clearing it keeps the wrong picture from
  // showing until a new one is set.
  cell->thumbnailImageView().setImage({});
  cell->setCurrentTime(unsigned(indexPath.row));
  if (const auto delegate = imageDelegate_.lock()) {
    delegate->sbVideoTrimSelectionControlDidRequestImageWithSize(thumbnailPixelSize(stripHeight), cell, indexPath.row);
  }
  cell->setCellSize(itemSize());
  const bool last = indexPath.row + 1 == getTotalNumberOfEntries();
  // Cells other than the last get 0 explicitly, which clears a cover left from when a reused cell
  // was the last one.
  cell->setMaskingLayerWithWidth(last ? maskingWidth_ : 0);
  cell->checkMaskingWidthUpdate();
  return cell;
}

void SBVideoTimeControl::scrollViewDidScroll(ScrollView&) {
  if (totalTimeValue_ == 0) return;
  // Updated before the event goes out, so a ValueChanged listener reads the new time. Scrolls made
  // by code update the time and the mask as well.
  seekTimeValue_ = timeUnderCentreLine();
  updateMaskingLayer();
  sendOwnActions(ValueChanged);
}
