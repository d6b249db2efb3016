#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ScrollView;
class ShapeLayer;
class WaveformPlotView;
}  // namespace platform::ui

// The preview screen's waveform strip: the whole song drawn over 600 points of a
// horizontal scroll view whose content scrolls under the strip's centre line (the
// playhead), a red marker at the selection's start and one at its end, and a mask
// that dims the strip outside the selection to 70 percent. Times are seconds.
// Main thread only.
class SBMusicScrubberHeader : public platform::ui::View {
 public:
  // Points of scroll content the whole song takes, and the content's size.
  static constexpr double timelineWidth = 600;
  static constexpr QSizeF contentSize{1000, 58};
  static constexpr QSizeF markerSize{3, 80};

  explicit SBMusicScrubberHeader(const QRectF& frame = {});
  ~SBMusicScrubberHeader() override;

  platform::ui::ScrollView& audioScrollView() const { return *audioScrollView_; }
  platform::ui::WaveformPlotView& audioPlot() const { return *audioPlot_; }
  platform::ui::View& audioStartMarker() const { return *audioStartMarker_; }
  platform::ui::View& audioEndMarker() const { return *audioEndMarker_; }
  platform::ui::ShapeLayer& maskingLayer() const { return *maskingLayer_; }

  double startTimeValue() const { return startTimeValue_; }
  double endTimeValue() const { return endTimeValue_; }
  double totalTimeValue() const { return totalTimeValue_; }
  void setTotalTimeValue(double seconds) { totalTimeValue_ = seconds; }

  void setNewStartTime(double seconds);
  void setNewEndTime(double seconds);
  void updateMaskingLayer();

  // The song time under the playhead, at most the total.
  double timeUnderPlayhead() const;
  // Scrolls, without animation, so that `seconds` lies under the playhead; nothing
  // while the total is not above 0.
  void scrollToTime(double seconds);
  // Scrolls so that the song's beginning lies under the playhead.
  void scrollToBeginning();

  void layoutSubviews() override;

 private:
  // Content position of a time of the song.
  double contentPosition(double seconds) const;
  void placeMarker(platform::ui::View& marker, double seconds);

  std::shared_ptr<platform::ui::ShapeLayer> maskingLayer_;
  std::shared_ptr<platform::ui::View> audioStartMarker_;
  std::shared_ptr<platform::ui::View> audioEndMarker_;
  std::shared_ptr<platform::ui::ScrollView> audioScrollView_;
  std::shared_ptr<platform::ui::WaveformPlotView> audioPlot_;
  double startTimeValue_ = 0;
  double endTimeValue_ = 1;
  double totalTimeValue_ = 1;
};
