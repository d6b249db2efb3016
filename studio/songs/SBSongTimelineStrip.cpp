/*
 * Builds a scroll view around a fixed-width waveform and converts between scroll offsets and
 * content positions. Layout sets the insets that both conversions read, and carries the position
 * under the play head across a change of size. The marker is a child of the waveform and moves
 * with it, while the mask sits on the strip's own layer and stays still as the content scrolls.
 */
#include "studio/songs/SBSongTimelineStrip.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/WaveformPlotView.h"
#include "studio/common/SBAppColorExtensions.h"

#include <QPainterPath>

using namespace platform::ui;

SBSongTimelineStrip::SBSongTimelineStrip(const QRectF& frame)
    : View(frame),
      maskingLayer_(std::make_shared<ShapeLayer>()),
      audioScrollView_(std::make_shared<ScrollView>()),
      audioPlot_(std::make_shared<WaveformPlotView>()),
      audioMarker_(std::make_shared<View>(QRectF(QPointF(), markerSize))) {
  setBackgroundColor(sbAppControlBackgroundColor());
  // Alpha 178 of 255 gives the mask about 0.7 everywhere; the opaque path over the right half
  // brings that side to 1.
  maskingLayer_->setBackgroundColor(QColor(0, 0, 0, 178));
  maskingLayer_->setFillColor(Qt::black);
  maskingLayer_->setStrokeColor(Qt::black);
  layer().setMask(maskingLayer_);

  audioPlot_->setFrame(QRectF(0, 0, songWidth, frame.height()));
  audioPlot_->setBackgroundColor(sbAppControlBackgroundColor());
  audioPlot_->setColor(QColor(255, 255, 255));
  audioPlot_->setShouldFill(true);
  audioPlot_->setShouldMirror(true);
  audioPlot_->setClipsToBounds(true);
  audioMarker_->setBackgroundColor(sbAppRedColor());
  audioPlot_->addSubview(audioMarker_);

  audioScrollView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  audioScrollView_->setShowsVerticalScrollIndicator(false);
  audioScrollView_->setIsAccessibilityElement(true);
  audioScrollView_->setAccessibilityLabel(platform::foundation::Localization::localizedString(
      QStringLiteral("Music timeline, double tap and drag to adjust")));
  audioScrollView_->setAccessibilityTraits(AccessibilityTraitUpdatesFrequently);
  audioScrollView_->addSubview(audioPlot_);
  addSubview(audioScrollView_);
}

double SBSongTimelineStrip::playheadPosition() const {
  return audioScrollView_->contentOffset().x() + audioScrollView_->contentInset().left();
}

// On a strip 320 points wide the left inset is 160, so position 100 becomes offset -60. `x` is not
// clamped to the song here.
void SBSongTimelineStrip::scrollToPosition(double x) {
  audioScrollView_->setContentOffset(QPointF(x - audioScrollView_->contentInset().left(), 0));
}

void SBSongTimelineStrip::setMarkerPosition(double x) {
  audioMarker_->setCenter(QPointF(x, audioMarker_->center().y()));
}

double SBSongTimelineStrip::markerPosition() const { return audioMarker_->center().x(); }

void SBSongTimelineStrip::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  maskingLayer_->setFrame(area);
  QPainterPath rightHalf;
  rightHalf.addRect(QRectF(area.width() / 2, 0, area.width() / 2, area.height()));
  maskingLayer_->setPath(rightHalf);

  // Read before the insets change: going from 320 to 400 points wide at position 100, the offset
  // must go from -60 to -100, and only the old inset recovers the 100.
  const double offset = playheadPosition();
  audioScrollView_->setFrame(area);
  audioPlot_->setFrame(QRectF(0, 0, songWidth, area.height()));
  audioScrollView_->setContentSize(audioPlot_->bounds().size());
  audioScrollView_->setContentInset(QMarginsF(area.width() / 2, 0, area.width() / 2, 0));
  // The time under the play head stays there when the strip changes width.
  scrollToPosition(offset);
  // Only the height is recentred; the marker's x stands for a time in the song and must survive
  // layout.
  audioMarker_->setCenter(QPointF(audioMarker_->center().x(), area.height() / 2));
}
