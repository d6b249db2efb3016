/*
 * Drives a time strip through its setters, its long-trim updates and simulated swipes, and checks
 * the kept range, the button titles, the events and the drawn pixels. The fixture puts the strip
 * in a window and counts what it sends. A test loads a total first, which resets the range, then
 * scrolls or drags so that a chosen second lies under the centre line. The last test adds a
 * generated guide video and reads colours back from the rendered strip.
 */
#include "studio/editor/SBVideoTimeControl.h"

#include "platform/media/Asset.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/editor/SBVideoTimeThumbnailCell.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A 360-point strip: 60 points a second, time 0 under the centre line at x 180.
class SBVideoTimeControlTest : public testsupport::TemporaryHomeTest {
 protected:
  // One action counts the three event kinds together, while two more log only touch-downs and
  // touch-ups in order. A touch-down therefore raises eventCount and also lands in events, but a
  // value change shows in eventCount alone.
  void SetUp() override {
    window->addSubview(strip);
    window->layoutIfNeeded();
    strip->setSetStartButton(startButton);
    strip->setSetEndButton(endButton);
    strip->addAction(TouchDown | ValueChanged | TouchUpInside, [this](Control&) { ++eventCount; });
    strip->addAction(TouchDown, [this](Control&) { events.push_back(TouchDown); });
    strip->addAction(TouchUpInside, [this](Control&) { events.push_back(TouchUpInside); });
  }
  // The total goes in before the reload so that the cells match it, and the layout pass then
  // creates the cells on screen.
  void load(double total) {
    strip->setTotalTimeValue(total);
    strip->reloadTimeData();
    window->layoutIfNeeded();
  }
  // Puts `seconds` under the centre line as playback would: no events.
  void scrollTo(double seconds) {
    CollectionView& cells = strip->videoFrameCollectionView();
    // Second s begins at content x s × 60, so taking off 180 brings it to the centre. Second 10
    // gives an offset of 420, and second 0 gives -180.
    cells.setContentOffset(QPointF(seconds * 60 - 180, 0));
    window->layoutIfNeeded();
  }
  // The result can be null for a second that is scrolled out of view, so callers check it or
  // scroll there first. The cast itself is unchecked.
  SBVideoTimeThumbnailCell* cell(int second) const {
    return static_cast<SBVideoTimeThumbnailCell*>(strip->videoFrameCollectionView().cellForItem({0, second}));
  }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<SBVideoTimeControl> strip = std::make_shared<SBVideoTimeControl>(QRectF(0, 100, 360, 80));
  std::shared_ptr<Button> startButton = std::make_shared<Button>();
  std::shared_ptr<Button> endButton = std::make_shared<Button>();
  // The driver holds on to the window, so it must be declared after it: members are built in the
  // order of their declaration.
  TestDriver driver{*window};
  int eventCount = 0;
  std::vector<ControlEvent> events;
};

TEST_F(SBVideoTimeControlTest, TheTotalResetsTheRangeAndTheRangeStaysWithinIt) {
  strip->setStartTimeValue(2);
  strip->setStopTimeValue(3);
  EXPECT_EQ(strip->startTimeValue(), 0) << "nothing is set on an empty strip";
  EXPECT_EQ(strip->stopTimeValue(), 0);
  struct Case {
    double total, stopAsked;
    double expectedTotal, stopAfterTotal, stopAfterAsking;
  };
  const Case cases[] = {
      {20, 15, 20, 6, 15},  // six seconds are kept at first
      {4, 3, 4, 4, 3},      //
      {10, 15, 10, 6, 10},  // a stop past the end is the end
      {-3, 1, 0, 0, 0},     // a negative total empties the strip
  };
  // The rows share one strip, so each new total must also undo the stop left by the row before.
  // After the first row the stop is 15, and a total of 4 brings it to the smaller of 6 and 4.
  for (const Case& c : cases) {
    strip->setTotalTimeValue(c.total);
    EXPECT_EQ(strip->totalTimeValue(), c.expectedTotal) << c.total;
    EXPECT_EQ(strip->startTimeValue(), 0) << c.total;
    EXPECT_EQ(strip->stopTimeValue(), c.stopAfterTotal) << c.total;
    strip->setStopTimeValue(c.stopAsked);
    EXPECT_EQ(strip->stopTimeValue(), c.stopAfterAsking) << c.total;
  }
}

TEST_F(SBVideoTimeControlTest, StartAndEndTakeTheTimeUnderTheCentreLine) {
  struct Case {
    const char* name;
    double total, start, stop, seek;
    double expectedStop;
    QString startTitle, endTitle;
  };
  // A start before the stop leaves the stop alone unless more than 600 seconds would be kept. With
  // 50 to 750 that is 700 seconds, so the stop becomes 50 + 600 = 650. In the second and third
  // rows the start passes the stop of 30, and the stop becomes 30.5 + 600 = 630.5, or the clip's
  // end at 40. Titles show minutes, seconds and tenths, so 630.5 reads 10:30.5.
  const Case cases[] = {
      {"within the range", 1000, 0, 30, 10, 30, "START 00:10.0", "unchanged"},
      {"the stop's whole second", 1000, 0, 30, 30.5, 630.5, "START 00:30.5", "END 10:30.5"},
      {"capped at the clip", 40, 0, 30, 30.5, 40, "START 00:30.5", "END 00:40.0"},
      {"more than ten minutes left", 1000, 0, 750, 50, 650, "START 00:50.0", "END 10:50.0"},
  };
  for (const Case& c : cases) {
    // The placeholder is put back for each row, because only then does an end title that was left
    // alone differ from one that was rewritten.
    endButton->setTitle("unchanged");
    load(c.total);
    // This has to follow load(), since setting the total would replace the stop with the first six
    // seconds.
    strip->setStopTimeValue(c.stop);
    scrollTo(c.seek);
    ASSERT_DOUBLE_EQ(strip->seekTimeValue(), c.seek) << c.name;
    strip->updateStartTimeForLongTrim();
    EXPECT_DOUBLE_EQ(strip->startTimeValue(), c.seek) << c.name;
    EXPECT_NEAR(strip->stopTimeValue(), c.expectedStop, 1e-9) << c.name;
    EXPECT_EQ(startButton->titleForState(StateNormal), c.startTitle) << c.name;
    EXPECT_EQ(endButton->titleForState(StateNormal), c.endTitle) << c.name;
  }
  // The last row left a range of 50 to 650, so 60 lies inside it and simply becomes the new stop.
  scrollTo(60);
  strip->updateEndTimeForLongTrim();
  EXPECT_DOUBLE_EQ(strip->stopTimeValue(), 60) << "End is not checked here: the editor checks first";
  EXPECT_EQ(endButton->titleForState(StateNormal), "END 01:00.0");
  EXPECT_EQ(eventCount, 0) << "scrolls made by code send nothing";
}

TEST_F(SBVideoTimeControlTest, DraggingTheStripMovesTheSeekTimeAndReportsTheScrub) {
  load(20);
  // Dragging 150 points to the left moves the content on by 150 / 60 = 2.5 seconds.
  ASSERT_TRUE(driver.swipe(strip->videoFrameCollectionView(), {-150, 0}));
  EXPECT_DOUBLE_EQ(strip->seekTimeValue(), 2.5);
  EXPECT_EQ(events, (std::vector<ControlEvent>{TouchDown, TouchUpInside}));
  // The touch-down and the touch-up account for two counts, so more than three means at least two
  // value changes.
  EXPECT_GT(eventCount, 3) << "value changes between the touch-down and the touch-up";
  EXPECT_EQ(strip->startTimeValue(), 0) << "scrolling alone keeps the range";
  EXPECT_EQ(strip->stopTimeValue(), 6);

  ASSERT_TRUE(driver.swipe(strip->videoFrameCollectionView(), {2000, 0}));
  EXPECT_EQ(strip->seekTimeValue(), 0) << "time 0 is as far as the strip goes";

  const int before = eventCount;
  // The kept range is still 0 to 6, so 4 is taken. The 7 below is refused although the clip lasts
  // 20 seconds: the range is the limit here, not the total.
  strip->updateSeekMarkerForTime(4);
  EXPECT_DOUBLE_EQ(strip->seekTimeValue(), 4);
  strip->updateSeekMarkerForTime(7);
  EXPECT_DOUBLE_EQ(strip->seekTimeValue(), 4) << "a time outside the kept range is ignored";
  EXPECT_EQ(eventCount, before);
}

TEST_F(SBVideoTimeControlTest, CellsShowTheGuideVideosSecondsAndTheRangeAtFullStrength) {
  const QList<QColor> colours = testsupport::distinctColours(5);
  const QString path = home.path() + "/guide.mov";
  testsupport::VideoSpec spec{.size = {64, 32}, .frameColours = {}, .framesPerSecond = 10};
  // Four seconds of ten frames and a last one of five make 45 frames, or 4.5 seconds at 10 frames
  // a second. Each second has its own colour, so a pixel tells which second a cell shows.
  for (int second = 0; second < 5; ++second) spec.frameColours << QList<QColor>(second < 4 ? 10 : 5, colours[second]);
  testsupport::writeVideoFile(path, spec);
  auto guide = std::make_shared<SBVocalyneClipVideoPlayerView>(QRectF(0, 0, 100, 100));
  guide->setupVideoLayerWithClipAsset(nullptr, platform::media::Asset::open(path, nullptr), QSizeF(64, 32));
  guide->setSelectedClipID("guide");
  strip->setImageDelegate(guide);

  load(4.5);
  // The half second at the end still needs a cell, so 4.5 rounds up to five cells, while the
  // content that stands for video is 4.5 × 60 = 270 points.
  EXPECT_EQ(strip->getTotalNumberOfEntries(), 5);
  EXPECT_DOUBLE_EQ(strip->getCellSize(), 60);
  EXPECT_DOUBLE_EQ(strip->getRealContentSizeForActualTime(), 270);
  // Thumbnails arrive through the run loop after the layout, and a cell out of view is null, so
  // both must be ruled out before pixels are read.
  const auto shows = [&](int second) { return cell(second) && !cell(second)->thumbnailImageView().image().isNull(); };
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return shows(0) && shows(2); }));
  const double y = strip->videoFrameCollectionView().convertPoint({0, 42}, strip.get()).y();  // clear of the marker
  // The strip is drawn afresh at each call, so a reading reflects the latest scroll and range. At
  // time 0, x 225 is content x 45 in second 0, and x 345 is content x 165 in second 2.
  const auto pixel = [&](double x) { return Renderer::image(*strip).pixelColor(int(x), int(y)); };
  EXPECT_TRUE(testsupport::closeTo(pixel(225), colours[0], 12)) << pixel(225).name().toStdString();
  EXPECT_TRUE(testsupport::closeTo(pixel(345), colours[2], 12)) << pixel(345).name().toStdString();

  // Content x 270 now lies at x 180, so the last cell spans x 150 to 210. Its right half, 30
  // points, is past the video and gets masked: x 165 shows the colour and x 195 the mask.
  strip->updateSeekMarkerForTime(4.5);  // the end of the video under the centre line
  window->layoutIfNeeded();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return shows(4); }));
  EXPECT_DOUBLE_EQ(cell(4)->maskingWidth(), 30);
  const QColor dark = sbAppDarkControlBackgroundColor();
  // Outside the kept range the strip shows at half strength over the dark background.
  const auto dimmed = [&](const QColor& colour) {
    return QColor((colour.red() + dark.red()) / 2, (colour.green() + dark.green()) / 2,
                  (colour.blue() + dark.blue()) / 2);
  };
  EXPECT_TRUE(testsupport::closeTo(pixel(165), colours[4], 12)) << pixel(165).name().toStdString();
  EXPECT_TRUE(testsupport::closeTo(pixel(195), dimmed(Qt::black), 6)) << "the last cell past the end of the video";

  // Setting the start also scrolls the strip to it. Content x 240 comes under the centre line, so
  // x 165 is now content x 225 in second 3, and x 195 is content x 255 in second 4.
  strip->setStartTimeValue(4);  // seconds 0 to 4 fall outside the kept range
  window->layoutIfNeeded();
  EXPECT_TRUE(testsupport::closeTo(pixel(165), dimmed(colours[3]), 12)) << pixel(165).name().toStdString();
  EXPECT_TRUE(testsupport::closeTo(pixel(195), colours[4], 12)) << pixel(195).name().toStdString();
  // Marker positions are in content points: the start marker begins at 4 × 60 = 240, and the end
  // marker begins 3 points before the end at 270.
  EXPECT_EQ(strip->trimStartMarker().frame().x(), 240);
  EXPECT_EQ(strip->trimEndMarker().frame().x(), 267);
}

}  // namespace
