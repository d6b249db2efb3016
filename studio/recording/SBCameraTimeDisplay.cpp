/*
 * Draws recorded stretches as coloured child views on a bar whose full width stands for
 * maxVideoTime_. A stretch begins with startNewRecordingSegment, grows through
 * updateCurrentRecordedSegmentProgress and turns white through showWaitingSegment; marking and
 * deleting act on the last one. Seconds are stored beside each view so that layoutSubviews can
 * rebuild the frames when the width or the time scale changes.
 */
#include "studio/recording/SBCameraTimeDisplay.h"

#include "platform/ui/views/Animator.h"

namespace {
const QColor barColour(74, 74, 74, 128);
const QColor recordingColour(0, 151, 255);
const QColor markedColour(255, 59, 48);  // the system red
constexpr double markDuration = 0.2;
}  // namespace

SBCameraTimeDisplay::SBCameraTimeDisplay(const QRectF& frame)
    : View(frame), marker_(std::make_shared<platform::ui::View>()) {
  setBackgroundColor(barColour);
  marker_->setFrame(markerFrame());
  marker_->setBackgroundColor(Qt::white);
  marker_->setHidden(true);
  addSubview(marker_);
}

// Places the minimum on the same scale as the segments: on a 300-point bar with a 15-second
// maximum it sits at 300 * 6 / 15 = 120.
QRectF SBCameraTimeDisplay::markerFrame() const {
  return QRectF(bounds().width() * minimumTakeSeconds / maxVideoTime_, 0, 1, bounds().height());
}

std::shared_ptr<platform::ui::View> SBCameraTimeDisplay::recordingSegmentView() {
  auto view = std::make_shared<platform::ui::View>();
  view->setBackgroundColor(recordingColour);
  addSubview(view);
  return view;
}

void SBCameraTimeDisplay::startNewRecordingSegment() {
  auto view = recordingSegmentView();
  const double height = bounds().height();
  if (!segments_.empty()) {
    const auto& previous = segments_.back().view;
    view->setFrame(QRectF(previous->frame().right() + 1, 0, 1, height));
    previous->setBackgroundColor(Qt::white);
  } else {
    view->setFrame(QRectF(0, 0, 1, height));
  }
  segments_.push_back({view, 0});
  hideWaitingSegment();
}

// The argument is a running total, so the earlier segments' seconds are subtracted to get this
// one's share. On a 300-point bar for 15 seconds, with a first segment of 5 seconds ending at 100,
// the second starts at 101; a total of 8 gives an end of 160 - 1 = 159, a width of 58 and 3 stored
// seconds.
void SBCameraTimeDisplay::updateCurrentRecordedSegmentProgress(double seconds) {
  if (segments_.empty()) return;
  double earlier = 0;
  for (std::size_t i = 0; i + 1 < segments_.size(); ++i) earlier += segments_[i].seconds;
  Segment& last = segments_.back();
  double end = bounds().width() * seconds / maxVideoTime_;
  // Neighbours keep a 1-point gap through which the bar shows.
  if (segments_.size() >= 2) end -= 1;
  const double x = last.view->frame().x();
  last.view->setFrame(QRectF(x, 0, end - x, bounds().height()));
  last.seconds = seconds - earlier;
}

void SBCameraTimeDisplay::showWaitingSegment() {
  if (!segments_.empty()) segments_.back().view->setBackgroundColor(Qt::white);
}

// Needs at least one segment, which both callers check first. The block holds its own reference to
// the view, so deleting the segment meanwhile does not leave it dangling.
void SBCameraTimeDisplay::animateLastSegmentTo(const QColor& color) {
  const auto view = segments_.back().view;
  platform::ui::Animator::shared().animate(
      markDuration, [view, color] { view->setBackgroundColor(color); }, nullptr);
}

void SBCameraTimeDisplay::unMarkLastRecordedSegmentForDeletion() {
  if (!segments_.empty()) animateLastSegmentTo(Qt::white);
}

void SBCameraTimeDisplay::markLastRecordedSegmentForDeletion() {
  if (segments_.empty()) return;
  hideWaitingSegment();
  animateLastSegmentTo(markedColour);
}

// The remaining segments keep their seconds, so the next progress total must no longer include the
// deleted stretch.
void SBCameraTimeDisplay::deleteLastRecordedSegment() {
  if (segments_.empty()) return;
  segments_.back().view->removeFromSuperview();
  segments_.pop_back();
  showWaitingSegment();
}

void SBCameraTimeDisplay::deleteAllRecordedSegments() {
  for (const Segment& segment : segments_) segment.view->removeFromSuperview();
  segments_.clear();
}

void SBCameraTimeDisplay::layoutSubviews() {
  View::layoutSubviews();
  const QRectF expected = markerFrame();
  // The marker's frame doubles as the record of the last width and scale. While it still matches,
  // the frames set by progress updates are left alone.
  if (marker_->frame() == expected) return;
  marker_->setFrame(expected);
  // Re-laid edge to edge: only a new width or scale brings this pass about.
  double x = 0;
  for (const Segment& segment : segments_) {
    // A segment without progress keeps a 1-point sliver. If the maximum goes from 15 to 30 on a
    // 300-point bar, segments of 5 and 3 seconds become 0 to 50 and 50 to 80.
    const double width = segment.seconds == 0 ? 1 : bounds().width() * segment.seconds / maxVideoTime_;
    segment.view->setFrame(QRectF(x, 0, width, bounds().height()));
    x += width;
  }
}

void SBCameraTimeDisplay::setMaxRecordingTime(double seconds) {
  // Written as a negated comparison so that NaN is refused along with zero and negatives; the
  // value is a divisor in every position on the bar.
  if (!(seconds > 0)) return;
  maxVideoTime_ = seconds;
  marker_->setHidden(false);
  setNeedsLayout();
}

QRectF SBCameraTimeDisplay::minTimeMarkerRect() const { return marker_->frame().translated(-2, 0); }

std::vector<std::shared_ptr<platform::ui::View>> SBCameraTimeDisplay::segmentViews() const {
  std::vector<std::shared_ptr<platform::ui::View>> views;
  for (const Segment& segment : segments_) views.push_back(segment.view);
  return views;
}
