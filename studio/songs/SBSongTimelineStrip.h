#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ScrollView;
class ShapeLayer;
class WaveformPlotView;
}  // namespace platform::ui

// The song strip of the song screens: the whole song's waveform, 600 points wide,
// scrolling under the strip's vertical centre line (the play head), with a red start
// marker on the waveform. The half left of the play head (already played) shows at
// 70 % opacity. The scroll insets are half the strip's width on each side, so the
// play head travels from the waveform's first point to its last. Main thread only.
class SBSongTimelineStrip : public platform::ui::View {
 public:
  // Points of scroll content that stand for the whole song.
  static constexpr double songWidth = 600;
  static constexpr QSizeF markerSize{3, 80};

  explicit SBSongTimelineStrip(const QRectF& frame = {});

  platform::ui::ScrollView& audioScrollView() const { return *audioScrollView_; }
  platform::ui::WaveformPlotView& audioPlot() const { return *audioPlot_; }
  platform::ui::View& audioMarker() const { return *audioMarker_; }

  // The content position under the play head, in points from the waveform's left edge.
  double playheadPosition() const;
  // Scrolls so that content position `x` lies under the play head.
  void scrollToPosition(double x);
  // Moves the marker's centre to content position `x`.
  void setMarkerPosition(double x);
  double markerPosition() const;

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ShapeLayer> maskingLayer_;
  std::shared_ptr<platform::ui::ScrollView> audioScrollView_;
  std::shared_ptr<platform::ui::WaveformPlotView> audioPlot_;
  std::shared_ptr<platform::ui::View> audioMarker_;
};
