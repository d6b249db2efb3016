#include "studio/editor/SBVideoTimeTrimmerControl.h"

#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/editor/SBTimeEndPickerView.h"
#include "studio/editor/SBVideoTimeTrimmerThumbCell.h"
#include "studio/preview/SBThumbnailCell.h"
#include "studio/preview/SBVideoTimeTrimmerControlDelegate.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

const QList<QColor> colours = testsupport::distinctColours(20);

// The project's second s in colour s on the top row, the take in white beneath it.
class ColourThumbnails : public SBVideoTimeTrimmerControlDelegate {
 public:
  // One request as it came in, with the time cut down to its whole second.
  struct Request {
    unsigned second;
    bool fill;
    QSizeF size;
  };
  // Requests pile up over several loads and are not cleared, so a search can find one from an
  // earlier load.
  std::vector<Request> requests;

  void sbVideoTimeTrimmerControlDidRequestImageWithSize(const QSizeF& size,
                                                        const std::shared_ptr<SBThumbnailCell>& cell, double seconds,
                                                        bool fillBottomImage) override {
    // The request is noted before the cell is filled. The bottom image is set only on demand,
    // which is how the trimmer tells seconds of the take from those past its end.
    requests.push_back({unsigned(seconds), fillBottomImage, size});
    cell->setThumbTopImage(picture(colours[int(seconds) % colours.size()]));
    if (fillBottomImage) cell->setThumbBottomImage(picture(Qt::white));
  }
  // Gives the first request for that second, or nothing when the trimmer has not asked for it, for
  // instance because its cell has not come into view.
  std::optional<Request> requestFor(unsigned second) const {
    for (const Request& request : requests) {
      if (request.second == second) return request;
    }
    return std::nullopt;
  }

 private:
  // A single colour looks the same at any scale, so eight pixels are enough whatever size was
  // asked for.
  static platform::image::Image picture(const QColor& colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return platform::image::Image(image);
  }
};

// A 360-point trimmer: 60 points a second, the centre line at x 180.
class SBVideoTimeTrimmerControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->addSubview(trimmer);
    window->layoutIfNeeded();
    trimmer->addAction(TouchDown, [this](Control&) { record(TouchDown); });
    trimmer->addAction(ValueChanged, [this](Control&) { record(ValueChanged); });
    trimmer->addAction(TouchUpInside, [this](Control&) { record(TouchUpInside); });
    trimmer->addAction(TouchUpOutside, [this](Control&) { record(TouchUpOutside); });
  }
  // A run of value changes counts once; a touch-up notes whether a handle drag is still seen.
  void record(ControlEvent event) {
    // The number of moves in a drag then does not matter to the tests, which compare whole event
    // lists.
    if (event == ValueChanged && !events.empty() && events.back() == ValueChanged) return;
    events.push_back(event);
    // The flag has to be read inside the callback, since it drops some time after the touch-up and
    // a later reading would miss it.
    if (event == TouchUpInside || event == TouchUpOutside) adjustingAtTouchUp = trimmer->isAdjustingStopTime();
  }
  // The project lasts `total` seconds and the new take ends at `takeEnd`; `atTime` lies under the centre line.
  void load(double total, double takeEnd, double atTime) {
    // The source comes first because the strip stays empty without one. Seeking follows the
    // reload, when the content has its new length, and the events are cleared last so that a test
    // sees only what its own touches cause.
    trimmer->setImageDelegate(thumbnails);
    trimmer->setTotalTimeValue(total);
    trimmer->setTrimmingVideoTotalTimeValue(takeEnd);
    trimmer->reloadTimeData();
    trimmer->updateSeekMarkerForTime(atTime);
    window->layoutIfNeeded();
    events.clear();
  }
  // Callers scroll the second into view first, since they use the result without a null check.
  SBVideoTimeTrimmerThumbCell* cell(int second) const {
    return static_cast<SBVideoTimeTrimmerThumbCell*>(trimmer->videoFrameCollectionView().cellForItem({0, second}));
  }
  QColor pixel(double x, double y) const { return Renderer::image(*trimmer).pixelColor(int(x), int(y)); }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<SBVideoTimeTrimmerControl> trimmer =
      std::make_shared<SBVideoTimeTrimmerControl>(QRectF(0, 100, 360, 124));
  std::shared_ptr<ColourThumbnails> thumbnails = std::make_shared<ColourThumbnails>();
  TestDriver driver{*window};
  std::vector<ControlEvent> events;
  bool adjustingAtTouchUp = false;
};

TEST_F(SBVideoTimeTrimmerControlTest, WithoutAThumbnailSourceTheStripIsEmptyAndHasNoHandle) {
  trimmer->setTotalTimeValue(19.75);
  trimmer->setTrimmingVideoTotalTimeValue(8.5);
  trimmer->reloadTimeData();
  window->layoutIfNeeded();
  EXPECT_EQ(trimmer->videoFrameCollectionView().numberOfItems(0), 0);
  EXPECT_EQ(trimmer->timeEndPickerView().alpha(), 0);
  EXPECT_EQ(trimmer->trimOutlineLayer().opacity(), 0);
  // The stop follows the take's end even while there are no cells, because it depends on the
  // lengths and not on the thumbnails.
  EXPECT_EQ(trimmer->stopTimeValue(), 8.5) << "the take's end is the stop";

  load(19.75, 8.5, 0);
  // Part seconds get a cell of their own: 19.75 gives 20 cells for the project and 8.5 gives 9 for
  // the take.
  EXPECT_EQ(trimmer->videoFrameCollectionView().numberOfItems(0), 20);
  EXPECT_EQ(trimmer->getTotalNumberOfTrimmingVideoEntries(), 9);
  EXPECT_EQ(trimmer->timeEndPickerView().alpha(), 1);
  EXPECT_EQ(trimmer->trimOutlineLayer().opacity(), 1);
  ASSERT_TRUE(thumbnails->requestFor(0));
  EXPECT_EQ(thumbnails->requestFor(0)->size, QSizeF(120, 80)) << "pixels of a 60 × 40 row on a 2× screen";
  EXPECT_EQ(trimmer->seekTimeValue(), 0);
}

TEST_F(SBVideoTimeTrimmerControlTest, TheTopRowShowsTheProjectAndTheBottomRowTheTakeUpToItsEnd) {
  load(19.75, 8.5, 8);  // content x 480 under the centre line: the stop (8.5 s) at x 210
  // Second 8 begins before the take's end at 8.5, so its cell wants a bottom image although only
  // half of it is filled.
  EXPECT_TRUE(thumbnails->requestFor(8)->fill);
  EXPECT_FALSE(thumbnails->requestFor(9)->fill) << "second 9 lies past the take";
  // Half of the cell for second 8 lies past 8.5, so 0.5 × 60 = 30 points are masked below. Nothing
  // is masked above, where the project runs on.
  EXPECT_DOUBLE_EQ(cell(8)->maskingBottomWidth(), 30);
  EXPECT_DOUBLE_EQ(cell(8)->maskingTopWidth(), 0);
  EXPECT_DOUBLE_EQ(trimmer->timeEndPickerView().frame().right(), 210);

  const QColor dark = sbAppDarkControlBackgroundColor();
  const auto dimmed = [&](const QColor& colour) {  // 70% over the dark background
    return QColor(int(colour.red() * 0.7 + dark.red() * 0.3), int(colour.green() * 0.7 + dark.green() * 0.3),
                  int(colour.blue() * 0.7 + dark.blue() * 0.3));
  };
  const double top = 24, bottom = 70;
  // With content x 480 at x 180, x 150 is content x 450 in second 7, inside the take. In the same
  // cell the top row is dimmed and the bottom row is not.
  EXPECT_TRUE(testsupport::closeTo(pixel(150, top), dimmed(colours[7]), 8)) << pixel(150, top).name().toStdString();
  EXPECT_EQ(pixel(150, bottom), QColor(Qt::white)) << "the kept part of the take at full strength";
  // Here x 225 is content x 525, still in the cell of second 8 but past the stop at content x 510.
  EXPECT_TRUE(testsupport::closeTo(pixel(225, bottom), dimmed(Qt::black), 8))
      << "the take's last cell past its end: " << pixel(225, bottom).name().toStdString();

  // The project's last cell lacks a quarter of a second, which makes 0.25 × 60 = 15 masked points.
  trimmer->updateSeekMarkerForTime(19.75);
  window->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(cell(19)->maskingTopWidth(), 15) << "the project's last cell past its end";
}

TEST_F(SBVideoTimeTrimmerControlTest, DraggingTheHandleCutsTheTakesEndWithinItsLimits) {
  struct Case {
    const char* name;
    double takeEnd, atTime, drag;
    double stop, seek;
    ControlEvent touchUp;
  };
  // The stop lies 22 points right of the finger. In the first row the finger goes from x 199 to
  // 79, which puts the stop at x 101 instead of 210: 8.5 - 109 / 60, or about 6.68 seconds. A take
  // of 8.5 seconds keeps at least 2 seconds, while one of 1.5 may shrink to nothing. Dragging by
  // -1000 ends far outside the trimmer, hence the other touch-up.
  const Case cases[] = {
      // The handle's right edge marks the stop; the finger on its centre holds it 11 points further right.
      {"shorter", 8.5, 8, -120, 8.5 + (11 - 120) / 60.0, 8.5 + (11 - 120) / 60.0, TouchUpInside},
      {"never past the take: the handle does not move", 8.5, 8, 200, 8.5, 8, TouchUpInside},
      {"never before 2 s", 8.5, 8, -1000, 2, 2, TouchUpOutside},
      {"a short take down to 0, not before", 1.5, 1, -1000, 0, 0, TouchUpOutside},
  };
  for (const Case& c : cases) {
    // Loading again restores the stop that the previous row cut and empties the event list.
    load(19.75, c.takeEnd, c.atTime);
    ASSERT_TRUE(driver.swipe(trimmer->timeEndPickerView(), {c.drag, 0})) << c.name;
    EXPECT_NEAR(trimmer->stopTimeValue(), c.stop, 1e-9) << c.name;
    EXPECT_NEAR(trimmer->seekTimeValue(), c.seek, 1e-9) << c.name << ": the preview shows where the take ends";
    // A value change is reported even in the second row, where neither the stop nor the seek time
    // moves.
    EXPECT_EQ(events, (std::vector<ControlEvent>{TouchDown, ValueChanged, c.touchUp})) << c.name;
    EXPECT_TRUE(adjustingAtTouchUp) << c.name << ": the touch-up still sees the handle's drag";
    // The drag flag falls only once the run loop has turned. Waiting for it also keeps one row's
    // drag from showing in the next.
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return !trimmer->isAdjustingStopTime(); })) << c.name;
  }
}

TEST_F(SBVideoTimeTrimmerControlTest, ScrollingTheStripOnlyMovesTheSeekTime) {
  load(19.75, 8.5, 0);
  // Ninety points are 1.5 seconds. The same three events arrive as for the handle, so a listener
  // needs isAdjustingStopTime() to tell the two drags apart.
  ASSERT_TRUE(driver.swipe(trimmer->videoFrameCollectionView(), {-90, 0}));
  EXPECT_DOUBLE_EQ(trimmer->seekTimeValue(), 1.5);
  EXPECT_EQ(trimmer->stopTimeValue(), 8.5);
  EXPECT_EQ(events, (std::vector<ControlEvent>{TouchDown, ValueChanged, TouchUpInside}));
  EXPECT_FALSE(adjustingAtTouchUp);

  events.clear();
  // Unlike the stop, the seek time may go past the take's end at 8.5, up to the project's length.
  trimmer->updateSeekMarkerForTime(12);
  EXPECT_DOUBLE_EQ(trimmer->seekTimeValue(), 12);
  EXPECT_TRUE(events.empty()) << "scrolls made by code send nothing";
}

TEST_F(SBVideoTimeTrimmerControlTest, TheHandleHangsBelowTheStripAndTakesTouchesBesideIt) {
  struct Case {
    SizeClass vertical;
    QSizeF size;
    double centreY;
  };
  for (const Case& c : {Case{SizeClass::Regular, {22, 30}, 94 + 10}, Case{SizeClass::Compact, {22, 40}, 94 - 26}}) {
    // The size class is set before loading, so the layout in load() already places the handle for
    // it.
    TraitCollection traits;
    traits.verticalSizeClass = c.vertical;
    window->setTraitCollection(traits);
    load(19.75, 8.5, 8);
    const QRectF handle = trimmer->timeEndPickerView().frame();
    EXPECT_EQ(handle.size(), c.size);
    // The centre is half the handle's width left of the stop: 210 - 11 = 199. Only the height and
    // the vertical place depend on the size class.
    EXPECT_EQ(handle.center(), QPointF(199, c.centreY));
  }
  window->setTraitCollection({});
  // One finger put down at `start` (the trimmer's coordinates) and moved 60 points left.
  const auto dragFrom = [&](const QPointF& start) {
    const QPointF at = trimmer->convertPoint(start, nullptr);
    window->sendTouch(Window::TouchPhase::Began, at);
    window->sendTouch(Window::TouchPhase::Moved, at - QPointF(30, 0));
    window->sendTouch(Window::TouchPhase::Moved, at - QPointF(60, 0));
    window->sendTouch(Window::TouchPhase::Ended, at - QPointF(60, 0));
  };
  struct Touch {
    const char* name;
    double besideHandle, y;
    double stop, seek;
  };
  // The handle's right edge is at x 210 (8.5 s), its left edge at 188.
  const double handleDrag = 8.5 + (188 - 15 - 60 + 22 - 210) / 60.0;
  // At 15 points the finger goes from x 173 to 113, so the stop lands at 113 + 22 = 135, which is
  // 75 points or 1.25 seconds earlier, at 7.25. At 25 points nothing reacts. Higher up, at y 20,
  // the strip wins and scrolls by 60 points, from 8 to 9 seconds.
  for (const Touch t : {Touch{"25 points beside the handle", 25, 104, 8.5, 8},
                        Touch{"15 points beside the handle", 15, 104, handleDrag, handleDrag},
                        Touch{"on the strip beside the handle", 15, 20, 8.5, 9}}) {
    load(19.75, 8.5, 8);
    dragFrom({trimmer->timeEndPickerView().frame().left() - t.besideHandle, t.y});
    EXPECT_NEAR(trimmer->stopTimeValue(), t.stop, 1e-9) << t.name;
    EXPECT_NEAR(trimmer->seekTimeValue(), t.seek, 1e-9) << t.name;
  }
}

}  // namespace
