/*
 * Maps a song onto a timeline of fixed width, so a position is the time's share of the total
 * duration whatever the song's length. The scroll offset then stands for the time under the
 * strip's centre, and scrolling to a time is the reverse conversion. The start and end times place
 * two markers and shape a mask that leaves the selection bright. Conversions need the total time
 * to be set, and offsets need a layout pass first, because it sets the insets they are measured
 * from.
 */
#include "studio/songs/SBMusicScrubberHeader.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/WaveformPlotView.h"
#include "studio/common/SBAppColorExtensions.h"

#include <QPainterPath>

#include <algorithm>

using namespace platform::ui;

namespace {
// The strip outside the selection shows at this opacity.
constexpr double scrubberHeaderDimmedAlpha = 0.7;
}  // namespace

SBMusicScrubberHeader::SBMusicScrubberHeader(const QRectF& frame)
    : View(frame),
      maskingLayer_(std::make_shared<ShapeLayer>()),
      audioStartMarker_(std::make_shared<View>(QRectF(QPointF(), markerSize))),
      audioEndMarker_(std::make_shared<View>(QRectF(QPointF(), markerSize))),
      audioScrollView_(std::make_shared<ScrollView>()),
      audioPlot_(std::make_shared<WaveformPlotView>()) {
  setBackgroundColor(sbAppControlBackgroundColor());
  audioScrollView_->setIsAccessibilityElement(true);
  audioScrollView_->setAccessibilityTraits(AccessibilityTraitUpdatesFrequently);
  audioScrollView_->setAccessibilityLabel(platform::foundation::Localization::localizedString(
      QStringLiteral("Music timeline, double tap and drag to adjust")));
  audioScrollView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  audioScrollView_->setContentSize(contentSize);
  audioScrollView_->setShowsVerticalScrollIndicator(false);
  audioPlot_->setFrame(QRectF(0, 0, timelineWidth, contentSize.height()));
  audioPlot_->setBackgroundColor(sbAppControlBackgroundColor());
  audioPlot_->setColor(Qt::white);
  audioPlot_->setShouldFill(true);
  audioPlot_->setShouldMirror(true);
  audioPlot_->setClipsToBounds(true);
  for (View* marker : {audioStartMarker_.get(), audioEndMarker_.get()}) {
    marker->setBackgroundColor(sbAppRedColor());
  }
  // The markers are children of the plot, so they scroll along with the waveform and are placed in
  // timeline coordinates.
  audioScrollView_->addSubview(audioPlot_);
  audioPlot_->addSubview(audioStartMarker_);
  audioPlot_->addSubview(audioEndMarker_);
  addSubview(audioScrollView_);
  QColor dimmed = Qt::black;
  dimmed.setAlphaF(scrubberHeaderDimmedAlpha);
  // A mask works by opacity alone, so black here is only a carrier: the translucent background
  // lets 70% of the strip through and the opaque path lets all of it through.
  maskingLayer_->setBackgroundColor(dimmed);
  maskingLayer_->setFillColor(Qt::black);
  maskingLayer_->setStrokeColor(Qt::black);
  maskingLayer_->setFrame(bounds());
  // Until the first layout or marker change the right half is bright, matching a song at its
  // beginning, which starts at the centre and extends to the right.
  QPainterPath rightHalf;
  rightHalf.addRect(QRectF(bounds().width() / 2, 0, bounds().width() / 2, bounds().height()));
  maskingLayer_->setPath(rightHalf);
  layer().setMask(maskingLayer_);
}

SBMusicScrubberHeader::~SBMusicScrubberHeader() = default;

// For a 120-second song, 30 seconds lies at a quarter of the timeline width. Without a duration
// everything maps to 0, which also avoids dividing by zero.
double SBMusicScrubberHeader::contentPosition(double seconds) const {
  return totalTimeValue_ > 0 ? seconds * timelineWidth / totalTimeValue_ : 0;
}

void SBMusicScrubberHeader::placeMarker(View& marker, double seconds) {
  // Only x follows the time; layoutSubviews owns the vertical centre.
  marker.setCenter(QPointF(contentPosition(seconds), marker.center().y()));
  updateMaskingLayer();
}

void SBMusicScrubberHeader::setNewStartTime(double seconds) {
  startTimeValue_ = seconds;
  placeMarker(*audioStartMarker_, seconds);
}

void SBMusicScrubberHeader::setNewEndTime(double seconds) {
  endTimeValue_ = seconds;
  placeMarker(*audioEndMarker_, seconds);
}

// Shows the selection at full strength: the mask's path covers it, its own
// background dims everything else.
void SBMusicScrubberHeader::updateMaskingLayer() {
  // Converts from scrolling content to this view's coordinates, so the result holds only for the
  // current scroll offset and the mask must be rebuilt after scrolling.
  const QPointF start = audioScrollView_->convertPoint(QPointF(contentPosition(startTimeValue_), 0), this);
  const QPointF end = audioScrollView_->convertPoint(QPointF(contentPosition(endTimeValue_), 0), this);
  // A start scrolled off the left edge is cut at 0 and the width is measured from there: a start
  // at -40 and an end at 200 give a width of 200, not 240.
  const double left = std::max(start.x(), 0.0);
  QPainterPath selection;
  selection.addRect(QRectF(left, 0, end.x() - left, contentSize.height()));
  maskingLayer_->setPath(selection);
}

double SBMusicScrubberHeader::timeUnderPlayhead() const {
  // The resting offset is minus the left inset, so adding the inset makes the song's beginning 0.
  // With an inset of 160, an offset of -160 is time 0. Only the upper end is capped; pulling the
  // strip past its beginning gives negative seconds.
  const double position = audioScrollView_->contentOffset().x() + audioScrollView_->contentInset().left();
  return std::min(position / timelineWidth * totalTimeValue_, totalTimeValue_);
}

void SBMusicScrubberHeader::scrollToTime(double seconds) {
  // Without a duration no time has a place on the timeline, so the strip stays where it is.
  if (totalTimeValue_ <= 0) return;
  audioScrollView_->setContentOffset(QPointF(contentPosition(seconds) - audioScrollView_->contentInset().left(),
                                             audioScrollView_->contentOffset().y()));
}

// Works before the duration is known, unlike scrollToTime, because the beginning depends on the
// inset alone.
void SBMusicScrubberHeader::scrollToBeginning() {
  audioScrollView_->setContentOffset(
      QPointF(-audioScrollView_->contentInset().left(), audioScrollView_->contentOffset().y()));
}

void SBMusicScrubberHeader::layoutSubviews() {
  View::layoutSubviews();
  maskingLayer_->setFrame(bounds());
  audioScrollView_->setFrame(bounds());
  const double half = bounds().width() / 2;
  // Half a width of inset on each side lets both the first and the last moment of the song reach
  // the centre.
  audioScrollView_->setContentInset(QMarginsF(half, 0, half, 0));
  for (View* marker : {audioStartMarker_.get(), audioEndMarker_.get()}) {
    marker->setCenter(QPointF(marker->center().x(), bounds().height() / 2));
  }
  // Comes last because the mask is computed from the scroll view's new frame and position.
  updateMaskingLayer();
}
