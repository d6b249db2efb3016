/*
 * Checks how the bar turns seconds into points: a time t lies at t / maximum * width. The maximum
 * comes first, then a segment is started, and progress is given as the time of the whole
 * recording, not of the segment. Starting another segment or finalizing closes the current one.
 */
#include "studio/recording/SBCameraTimeDisplay.h"

#include <gtest/gtest.h>

namespace {

class SBCameraTimeDisplayTest : public ::testing::Test {
 protected:
  SBCameraTimeDisplay bar{QRectF(0, 0, 300, 4)};
};

TEST_F(SBCameraTimeDisplayTest, MarkerStandsAtSixSecondsOnceTheMaximumIsSet) {
  EXPECT_TRUE(bar.minTimeSecondMarker().isHidden());
  bar.setMaxRecordingTime(0);
  bar.setMaxRecordingTime(-3);
  EXPECT_TRUE(bar.minTimeSecondMarker().isHidden()) << "a maximum of 0 or less is ignored";
  bar.setMaxRecordingTime(15);
  bar.layoutIfNeeded();
  EXPECT_FALSE(bar.minTimeSecondMarker().isHidden());
  // 6 s of 15 s on 300 points is 120; with a maximum of 30 s it is 60. The marker rectangle begins
  // 2 points further left.
  EXPECT_EQ(bar.minTimeSecondMarker().frame(), QRectF(120, 0, 1, 4));
  EXPECT_EQ(bar.minTimeMarkerRect(), QRectF(118, 0, 1, 4));
  bar.setMaxRecordingTime(30);
  bar.layoutIfNeeded();
  EXPECT_EQ(bar.minTimeSecondMarker().frame().x(), 60);
}

TEST_F(SBCameraTimeDisplayTest, SegmentsGrowWithAGapAndTurnWhiteWhenDone) {
  bar.setMaxRecordingTime(15);
  bar.updateCurrentRecordedSegmentProgress(3);
  EXPECT_EQ(bar.recordingSegmentCount(), 0) << "no segment to grow";
  bar.startNewRecordingSegment();
  bar.updateCurrentRecordedSegmentProgress(15);
  const auto first = bar.segmentViews().at(0);
  EXPECT_EQ(first->frame(), QRectF(0, 0, 300, 4)) << "a first segment at the maximum fills the bar";
  EXPECT_EQ(first->backgroundColor(), QColor(0, 151, 255));
  // Progress may also go back: the segment shrinks from 15 s to 5 s, ending at 100 points.
  bar.updateCurrentRecordedSegmentProgress(5);
  bar.startNewRecordingSegment();
  EXPECT_EQ(first->backgroundColor(), QColor(Qt::white));
  bar.updateCurrentRecordedSegmentProgress(9);
  const auto second = bar.segmentViews().at(1);
  // 9 s lies at 180 points, less 1 is 179, while the segment holds only 9 - 5 = 4 s.
  EXPECT_EQ(second->frame(), QRectF(101, 0, 179 - 101, 4)) << "starts 1 point after the first, ends 1 short";
  EXPECT_DOUBLE_EQ(bar.segmentSeconds(1), 4);
  bar.finalizeCurrentRecordingSegment();
  EXPECT_EQ(second->backgroundColor(), QColor(Qt::white));
}

TEST_F(SBCameraTimeDisplayTest, RelayoutPlacesSegmentsEdgeToEdge) {
  bar.setMaxRecordingTime(15);
  bar.startNewRecordingSegment();
  bar.updateCurrentRecordedSegmentProgress(3);
  bar.startNewRecordingSegment();
  bar.startNewRecordingSegment();
  bar.updateCurrentRecordedSegmentProgress(6);
  bar.setFrame(QRectF(0, 0, 150, 4));
  bar.setNeedsLayout();
  bar.layoutIfNeeded();
  const auto views = bar.segmentViews();
  // At half the width 3 s take 3 / 15 * 150 = 30 points. The empty segment takes 1, so the third
  // starts at 31, without the gaps used while recording.
  EXPECT_EQ(views[0]->frame(), QRectF(0, 0, 30, 4));
  EXPECT_EQ(views[1]->frame(), QRectF(30, 0, 1, 4)) << "a segment of 0 s is 1 point wide";
  EXPECT_EQ(views[2]->frame(), QRectF(31, 0, 30, 4));
}

TEST_F(SBCameraTimeDisplayTest, DeletionsOnAnEmptyBarDoNothingAndOtherwiseRemoveViews) {
  bar.deleteLastRecordedSegment();
  bar.deleteAllRecordedSegments();
  bar.markLastRecordedSegmentForDeletion();
  bar.unMarkLastRecordedSegmentForDeletion();
  EXPECT_EQ(bar.recordingSegmentCount(), 0);
  const auto before = bar.subviews().size();
  bar.startNewRecordingSegment();
  bar.startNewRecordingSegment();
  bar.deleteLastRecordedSegment();
  EXPECT_EQ(bar.recordingSegmentCount(), 1);
  // Starting the second segment had closed this one, and deleting the second does not reopen it.
  EXPECT_EQ(bar.segmentViews()[0]->backgroundColor(), QColor(Qt::white));
  bar.deleteAllRecordedSegments();
  // The views must leave the bar itself, not just its list of segments.
  EXPECT_EQ(bar.subviews().size(), before);
}

}  // namespace
