#pragma once

#include "platform/ui/views/View.h"

#include <QString>

#include <memory>
#include <vector>

// The bar over the camera that stands for the longest time a take may last: every
// stretch recorded into the cell is a segment growing left to right (blue while it
// records, white when done), and a white tick marks the 6-second minimum. The bar
// keeps only its segments and their seconds. Main thread.
class SBCameraTimeDisplay : public platform::ui::View {
 public:
  static constexpr double minimumTakeSeconds = 6;
  static constexpr double initialMaxVideoTime = 15;

  explicit SBCameraTimeDisplay(const QRectF& frame = {});

  int recordingSegmentCount() const { return static_cast<int>(segments_.size()); }
  // A new blue segment view, added to the bar.
  std::shared_ptr<platform::ui::View> recordingSegmentView();
  void startNewRecordingSegment();
  // `seconds`: everything recorded into the cell so far, all segments together.
  void updateCurrentRecordedSegmentProgress(double seconds);
  void finalizeCurrentRecordingSegment() { showWaitingSegment(); }
  void showWaitingSegment();
  // The bar keeps no separate waiting indicator.
  void hideWaitingSegment() {}
  void unMarkLastRecordedSegmentForDeletion();
  void markLastRecordedSegmentForDeletion();
  void deleteLastRecordedSegment();
  void deleteAllRecordedSegments();
  void layoutSubviews() override;
  // Ignored unless above 0; shows the marker.
  void setMaxRecordingTime(double seconds);
  double maxVideoTime() const { return maxVideoTime_; }
  // The marker's frame moved 2 points left, for a tip pointing at it.
  QRectF minTimeMarkerRect() const;
  const platform::ui::View& minTimeSecondMarker() const { return *marker_; }
  // The segment views, in recording order, and their seconds.
  std::vector<std::shared_ptr<platform::ui::View>> segmentViews() const;
  double segmentSeconds(int index) const { return segments_.at(index).seconds; }

 private:
  struct Segment {
    std::shared_ptr<platform::ui::View> view;
    double seconds = 0;
  };
  QRectF markerFrame() const;
  void animateLastSegmentTo(const QColor& color);

  std::vector<Segment> segments_;
  double maxVideoTime_ = initialMaxVideoTime;
  std::shared_ptr<platform::ui::View> marker_;
};
