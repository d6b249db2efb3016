/*
 * Keeps the strip's mask, the blue outline and the end handle in step with one stop time.
 * Scrolling sets seekTimeValue_ from the centre line, while dragging the handle sets the stop and
 * the seek time together; touchedView_ tells the two apart. Times become x positions in the
 * strip's content through geometry(), and stripXIn carries them into the control or the mask view,
 * so they must be worked out again after each scroll. Both totals and the image delegate have to
 * be set before reloadTimeData, or the strip stays empty.
 */
#include "studio/editor/SBVideoTimeTrimmerControl.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/editor/SBTimeEndPickerView.h"
#include "studio/editor/SBTrimTimeTexts.h"
#include "studio/editor/SBVideoTimeTrimmerControlAccessibilityElement.h"
#include "studio/editor/SBVideoTimeTrimmerThumbCell.h"
#include "studio/preview/SBVideoTimeTrimmerControlDelegate.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {
// The bottom row's band in the strip, from its top to the strip's bottom, in points.
constexpr double bottomBand = 44;
// The handle's right edge marks the stop, so its centre is set half this width to the left of it.
constexpr double handleWidth = 22;

QString spokenTrimTime(double seconds) { return accessibilityLabelForTimeString(convertTimeInterval(seconds)); }
}  // namespace

SBVideoTimeTrimmerControl::SBVideoTimeTrimmerControl(const QRectF& frame)
    : SBTimeStripControl(frame, stripHeight),
      seekTimeMarkerView_(std::make_shared<View>(QRectF(0, 0, 4, 90))),
      timeEndPickerView_(std::make_shared<SBTimeEndPickerView>()),
      outlineLayer_(std::make_shared<ShapeLayer>()) {
  setIsAccessibilityElement(false);
  videoFrameCollectionView().setIsAccessibilityElement(false);
  maskingLayer().setBackgroundColor(QColor(0, 0, 0, 179));
  QPainterPath bottomRow;
  // The band starts at 94 - 44 = 50 and is 40 high; updateMaskingLayer replaces this path once the
  // control is loaded.
  bottomRow.addRect(QRectF(0, stripHeight - bottomBand, bounds().width(), 40));
  maskingLayer().setPath(bottomRow);
  videoFrameCollectionView().registerCellClass(SBVideoTimeTrimmerThumbCell::reuseIdentifier, [](const QString& id) {
    return std::make_shared<SBVideoTimeTrimmerThumbCell>(id);
  });
  setClipsToBounds(true);
  outlineLayer_->setFillColor(Qt::transparent);
  outlineLayer_->setLineWidth(3);
  outlineLayer_->setStrokeColor(SBTimeEndPickerView::trimBlue());
  layer().addSublayer(outlineLayer_);
  seekTimeMarkerView_->setBackgroundColor(Qt::white);
  seekTimeMarkerView_->layer().setCornerRadius(2);
  // The marker lies over the strip, and without interaction it leaves touches there to the strip.
  seekTimeMarkerView_->setUserInteractionEnabled(false);
  addSubview(seekTimeMarkerView_);
  addSubview(timeEndPickerView_);
  timeEndPickerView_->setCenter(QPointF(15, stripHeight + 12));
  timelineAccessibility_ = std::make_shared<SBVideoTimeTrimmerControlAccessibilityElement>(*this);
  // The control and the strip are not elements themselves, so a screen reader gets these two: the
  // timeline, then the handle.
  setAccessibilityElements({timelineAccessibility_, timeEndPickerView_});
}

SBVideoTimeTrimmerControl::~SBVideoTimeTrimmerControl() = default;

// A new take length drops any earlier cut, as the stop returns to the take's end. The field is
// written directly because setStopTimeValue would ignore the value while the project's total is
// still 0.
void SBVideoTimeTrimmerControl::setTrimmingVideoTotalTimeValue(double seconds) {
  trimmingVideoTotalTimeValue_ = std::max(0.0, seconds);
  stopTimeValue_ = trimmingVideoTotalTimeValue_;
  updateMaskingLayer();
}

// The value is stored as given, so the caller keeps it within the take; a drag gets its limits in
// updateStopTimeForPoint.
void SBVideoTimeTrimmerControl::setStopTimeValue(double seconds) {
  if (totalTimeValue_ <= 0) return;
  stopTimeValue_ = seconds;
  updateMaskingLayer();
}

bool SBVideoTimeTrimmerControl::isLoaded() const {
  return totalTimeValue_ > 0 && trimmingVideoTotalTimeValue_ > 0 && !imageDelegate_.expired();
}

// A held handle counts as movement too, although the strip itself stands still.
bool SBVideoTimeTrimmerControl::isUserMovingStrip() const {
  return SBTimeStripControl::isUserMovingStrip() || touchedView_;
}

void SBVideoTimeTrimmerControl::reloadTimeData() {
  if (!isLoaded()) {
    videoFrameCollectionView().reloadData();
    updateMaskingLayer();
    return;
  }
  const double stop = stopTimeValue_;
  const SBTimeStripGeometry take = trimmingGeometry();
  // The width of the take's last cell that lies past the take's end: cells spanning 400 points for
  // a take that fills 370 leave 30 to mask. Both mask widths must be set before the layout at the
  // end, because cellForItem reads them.
  maskBottomWidth_ = take.getComputedScrollViewSize() - take.getRealContentSizeForActualTime();
  maskTopWidth_ = reloadStrip();
  CollectionView& strip = videoFrameCollectionView();
  const double end = std::floor(getComputedScrollViewSize() + maskTopWidth_ - strip.bounds().width());
  // When the content is at least as wide as the strip, end is not negative and the offset is minus
  // half the control's width. For a width of 390 that is -195, which puts time 0 under the centre
  // line.
  strip.setContentOffset(QPointF(std::min(end, 0.0) - bounds().width() / 2, strip.contentOffset().y()));
  setStopTimeValue(stop);
  timeEndPickerView_->setAlpha(1);
  updateMaskingLayer();
  timelineAccessibility_->setAccessibilityValue(spokenTrimTime(seekTimeValue_));
  timeEndPickerView_->setAccessibilityValue(spokenTrimTime(stopTimeValue_));
  // Laid out here, at its new offset: nothing lays the strip out from above, and its
  // cells (with their pictures) would never be made.
  strip.layoutIfNeeded();
}

void SBVideoTimeTrimmerControl::updateMaskingLayer() {
  if (!isLoaded()) {
    outlineLayer_->setOpacity(0);
    timeEndPickerView_->setAlpha(0);
    return;
  }
  if (outlineLayer_->opacity() < 1) {
    outlineLayer_->setOpacity(1);
    timeEndPickerView_->setAlpha(1);
  }
  const double stopX = geometry().contentXForTime(stopTimeValue_);
  // Once the strip's start has scrolled off to the left its x is negative, so the band begins at
  // 0: a start at -120 and a stop at 200 give a band 200 wide.
  const double maskStart = std::max(0.0, stripXIn(0, backingMaskView()));
  const double maskEnd = stripXIn(stopX, backingMaskView());
  const double stripBottom = videoFrameCollectionView().bounds().height();
  QPainterPath kept;
  kept.addRect(QRectF(maskStart, stripBottom - bottomBand, maskEnd - maskStart, bottomBand));
  maskingLayer().setPath(kept);
  const double x0 = std::max(0.0, stripXIn(0, *this));
  const double x1 = stripXIn(stopX, *this);
  // The path is left open at the take's start: it runs along the top, down at the stop and back
  // along the bottom.
  QPainterPath outline(QPointF(x0, 0));
  outline.lineTo(x1 - 1, 0);
  outline.lineTo(x1 - 1, 40);
  outline.lineTo(x0, 40);
  outlineLayer_->setPath(outline);
  // During a drag updateStopTimeForPoint positions the handle itself, so it is left alone here.
  if (!touchedView_) placeHandleAtStop();
}

// With the container's bottom at 94, the regular handle is centred at 104 and spans 89 to 119,
// hanging below the strip. In a compact height it is centred at 68 and spans 48 to 88, within the
// strip. Without a window the regular placement is used.
void SBVideoTimeTrimmerControl::placeHandleAtStop() {
  const Window* shownIn = window();
  const bool compact = shownIn && shownIn->traitCollection().verticalSizeClass == SizeClass::Compact;
  const double containerBottom = trimContainerView().frame().bottom();
  timeEndPickerView_->setBounds(QRectF(0, 0, handleWidth, compact ? 40 : 30));
  const double x = stripXIn(geometry().contentXForTime(stopTimeValue_), *this);
  timeEndPickerView_->setCenter(QPointF(x - handleWidth / 2, containerBottom + (compact ? -26 : 10)));
}

// The marker stays in place and the strip scrolls beneath it.
void SBVideoTimeTrimmerControl::updateSeekMarkerForTime(double seconds) {
  if (seconds < 0 || totalTimeValue_ <= 0) return;
  scrollToCentre(seconds);
}

// The touch is taken as the handle's left edge, so the stop's x is 22 points to its right, held
// between xMin and xEnd. With limits of 100 and 300, a touch at 70 gives 92 and becomes 100, and
// one at 290 gives 312 and becomes 300. Once the handle rests at a limit, touches further out
// return early and change nothing.
void SBVideoTimeTrimmerControl::updateStopTimeForPoint(const QPointF& point) {
  const SBTimeStripGeometry project = geometry();
  const double takeEnd = trimmingVideoTotalTimeValue_;
  const double xEnd = stripXIn(project.contentXForTime(takeEnd), *this);
  // A take shorter than the shortest stop may be cut to its start, time 0, but
  // never before it.
  const double xMin = takeEnd >= shortestStop ? stripXIn(project.contentXForTime(shortestStop), *this)
                                              : std::max(0.0, stripXIn(0, *this));
  const double handleRight = timeEndPickerView_->frame().right();
  const double candidate = point.x() + handleWidth;
  double x = candidate;
  if (candidate < xMin) {
    if (handleRight == xMin) return;
    x = xMin;
  } else if (candidate > xEnd) {
    if (handleRight == xEnd) return;
    x = xEnd;
  }
  const double stripX = convertPoint(QPointF(x, 0), &videoFrameCollectionView()).x();
  const double takeWidth = getRealContentSizeForActualTrimmingVideoTime();
  // Time is proportional to the distance along the take: 300 points into an 8-second take 400
  // points wide is second 6. The seek time follows the stop, and a take of no width gives 0
  // instead of a division by zero.
  seekTimeValue_ = stopTimeValue_ = takeWidth > 0 ? takeEnd * stripX / takeWidth : 0;
  timeEndPickerView_->setCenter(QPointF(x - handleWidth / 2, timeEndPickerView_->center().y()));
  updateMaskingLayer();
  timeEndPickerView_->setAccessibilityValue(spokenTrimTime(stopTimeValue_));
}

void SBVideoTimeTrimmerControl::layoutSubviews() {
  SBTimeStripControl::layoutSubviews();
  const double width = bounds().width();
  const QRectF container = trimContainerView().frame();
  outlineLayer_->setBounds(QRectF(0, 0, width, 42));
  // In a container 94 high the centre is at 47, so this layer, 42 high and centred at 69, begins
  // at 48 and the outline covers 48 to 88.
  outlineLayer_->setPosition(QPointF(width / 2, container.center().y() + 22));
  updateMaskingLayer();
  seekTimeMarkerView_->setCenter(QPointF(container.center().x(), container.center().y() - 3));
}

QRectF SBVideoTimeTrimmerControl::handleTouchArea() const {
  return timeEndPickerView_->frame().adjusted(-handleTouchMargin, 0, handleTouchMargin, 0);
}

View* SBVideoTimeTrimmerControl::hitTest(const QPointF& point) {
  View* hit = SBTimeStripControl::hitTest(point);
  if (!hit) return nullptr;
  const View& strip = videoFrameCollectionView();
  // A touch over the strip scrolls it, even within the handle's side margin. While the handle is
  // held the control takes such touches, so a second finger cannot scroll the strip.
  if (hit == &strip || hit->isDescendantOf(strip)) return touchedView_ ? this : hit;
  if (hit == timeEndPickerView_.get() || handleTouchArea().contains(point)) return this;
  return hit;
}

void SBVideoTimeTrimmerControl::touchesBegan(const Touch& touch) {
  // A hidden handle (an empty strip) cannot be dragged.
  if (isLoaded() && handleTouchArea().contains(touch.locationIn(*this))) {
    // Raised before TouchDown is sent, so that its receivers already see the adjustment as under
    // way.
    isAdjustingStopTime_ = true;
    touchedView_ = timeEndPickerView_.get();
  } else {
    touchedView_ = nullptr;
  }
  sendActions(TouchDown);
}

void SBVideoTimeTrimmerControl::touchesMoved(const Touch& touch) {
  if (!touchedView_) return;
  updateStopTimeForPoint(touch.locationIn(*this));
  sendOwnActions(ValueChanged);
}

void SBVideoTimeTrimmerControl::touchesEnded(const Touch& touch) {
  if (touchedView_) {
    updateStopTimeForPoint(touch.locationIn(*this));
    sendOwnActions(ValueChanged);
  }
  // Clears touchedView_ before the touch-up action, so scrolling during that action updates the
  // seek time again, while isAdjustingStopTime still reads true.
  endHandleTracking();
  sendActions(touchIsInside(touch) ? TouchUpInside : TouchUpOutside);
}

// A cancelled drag is not rolled back: the stop keeps its last dragged value, and TouchUpInside is
// reported before TouchCancel.
void SBVideoTimeTrimmerControl::touchesCancelled(const Touch&) {
  if (touchedView_) sendOwnActions(TouchUpInside);
  endHandleTracking();
  sendActions(TouchCancel);
}

void SBVideoTimeTrimmerControl::endHandleTracking() {
  touchedView_ = nullptr;
  // The weak pointer lets the control be destroyed before the block runs; the block then does
  // nothing.
  platform::foundation::DispatchQueue::main().async([weak = weak_from_this()] {
    if (const auto self = std::static_pointer_cast<SBVideoTimeTrimmerControl>(weak.lock())) {
      self->isAdjustingStopTime_ = false;
    }
  });
}

int SBVideoTimeTrimmerControl::numberOfItems(CollectionView&, int) {
  return isLoaded() ? getTotalNumberOfEntries() : 0;
}

std::shared_ptr<CollectionViewCell> SBVideoTimeTrimmerControl::cellForItem(CollectionView& collectionView,
                                                                           const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBVideoTimeTrimmerThumbCell>(
      collectionView.dequeueReusableCell(SBVideoTimeTrimmerThumbCell::reuseIdentifier));
  cell->thumbTopImageView().setImage({});
  cell->thumbBottomImageView().setImage({});
  // Set before the request goes out, so that a picture arriving late can be checked against the
  // second the cell now shows.
  cell->setCurrentTime(unsigned(indexPath.row));
  const int takeCells = getTotalNumberOfTrimmingVideoEntries();
  if (const auto delegate = imageDelegate_.lock()) {
    // The last argument is true for rows within the take: with 5 take cells, rows 0 to 4.
    delegate->sbVideoTimeTrimmerControlDidRequestImageWithSize(
        thumbnailPixelSize(SBVideoTimeTrimmerThumbCell::rowHeight), cell, indexPath.row, indexPath.row < takeCells);
  }
  cell->setCellSize(itemSize());
  // Only the last cell of a row is masked. The 0 for the others matters, because prepareForReuse
  // leaves the masking widths of the cell's earlier position in place.
  cell->setMaskingTopLayerWithWidth(indexPath.row + 1 == getTotalNumberOfEntries() ? maskTopWidth_ : 0);
  cell->setMaskingBottomLayerWithWidth(indexPath.row + 1 == takeCells ? maskBottomWidth_ : 0);
  cell->checkMaskingTopWidthUpdate();
  cell->checkMaskingBottomWidthUpdate();
  return cell;
}

void SBVideoTimeTrimmerControl::scrollViewDidScroll(ScrollView&) {
  // During a handle drag seekTimeValue_ holds the dragged stop, which the time under the centre
  // line must not overwrite.
  if (totalTimeValue_ == 0 || trimmingVideoTotalTimeValue_ == 0 || touchedView_) return;
  seekTimeValue_ = timeUnderCentreLine();
  updateMaskingLayer();
  sendOwnActions(ValueChanged);
  timelineAccessibility_->setAccessibilityValue(spokenTrimTime(seekTimeValue_));
}
