/*
 * Drives an editing layer as a finger on its body, a corner or the rotation handle would, and by
 * two-finger turns sent to its editing frame. The tests work on fresh stages, send began, moved
 * and ended calls and then read the layer's position, bounds, angle or corners. The first move
 * past the slop only arms the drag, so distances moved or resized are counted from there; the
 * stage's drag adds the same 11 to its end point to make up for it.
 */
#include "platform/ui/gestures/RotationGestureRecognizer.h"
#include "studio/overlays/SBAppEditingLayer.h"
#include "studio/overlays/SBTextLayer.h"
#include "tests/studio/overlays/EditingStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using overlaytest::EditingStage;

namespace {
double degrees(double radians) { return radians * 180 / std::numbers::pi; }
}  // namespace

// The layer is 100 x 60; points are in its own coordinates.
TEST(SBAppEditingLayerTests, ATouchGrabsTheFirstCornerWithinReachElseTheBody) {
  struct Case {
    const char* name;
    QRectF bounds;
    QPointF touch;
    int expected;
  };
  // The body is the answer when no corner is near enough. In the 30-wide layer both top corners
  // are in reach: (18, 2) is 18.1 from the left one and 12.2 from the right one, yet the left one
  // is taken, since order counts and not distance.
  const Case cases[] = {
      {"top left", {0, 0, 100, 60}, {5, 5}, SBViewTouchPoint::topLeft},
      {"rotation handle", {0, 0, 100, 60}, {95, 3}, SBViewTouchPoint::rotateHandle},
      {"bottom left", {0, 0, 100, 60}, {3, 55}, SBViewTouchPoint::bottomLeft},
      {"bottom right", {0, 0, 100, 60}, {99, 59}, SBViewTouchPoint::bottomRight},
      {"exactly at the reach", {0, 0, 100, 60}, {20, 0}, SBViewTouchPoint::topLeft},
      {"just beyond the reach", {0, 0, 100, 60}, {20.5, 0}, SBViewTouchPoint::body},
      {"middle", {0, 0, 100, 60}, {50, 30}, SBViewTouchPoint::body},
      {"two corners in reach: the first in order", {0, 0, 30, 60}, {15, 0}, SBViewTouchPoint::topLeft},
      {"two corners in reach, nearer the second", {0, 0, 30, 60}, {18, 2}, SBViewTouchPoint::topLeft},
  };
  for (const Case& c : cases) {
    EditingStage<SBAppEditingLayer> stage(c.bounds);
    EXPECT_EQ(stage.layer->touchEditingFramePointType(c.touch, SBAppEditingLayer::handleReach), c.expected) << c.name;
  }
}

TEST(SBAppEditingLayerTests, ADragStartsOnlyPastTheSlopAndTheArmingMoveDoesNotMove) {
  struct Case {
    double move;
    bool drags;
  };
  // Ten is the last distance that does not count as a drag. At 11 the layer is dragging but still
  // at (200, 200), so passing the slop causes no jump.
  for (const Case c : {Case{8, false}, Case{10, false}, Case{11, true}}) {
    EditingStage<SBAppEditingLayer> stage;
    stage.layer->editingItemLayerTouchBeganWithPoint({200, 200});
    stage.layer->editingItemLayerTouchMovedWithPoint({200 + c.move, 200});
    EXPECT_EQ(stage.layer->isDragging(), c.drags) << c.move;
    EXPECT_EQ(stage.layer->position(), QPointF(200, 200)) << c.move;
  }
}

TEST(SBAppEditingLayerTests, TheBodyFollowsTheFingerAndTheFrameFollowsTheLayer) {
  EditingStage<SBAppEditingLayer> stage;
  // The finger's move is (30.7, -14.8); floor turns it into (30, -15), so a negative distance
  // grows to the next whole point and 200 - 15 gives 185.
  stage.drag({200, 200}, {230.7, 185.2});
  EXPECT_EQ(stage.layer->position(), QPointF(230, 185)) << "moved by the floor of the finger's move";
  EXPECT_EQ(stage.frame->center(), QPointF(230, 185));
  EXPECT_FALSE(stage.layer->isDragging());
  EXPECT_EQ(stage.layer->currentRectPointType(), SBViewTouchPoint::body);
}

TEST(SBAppEditingLayerTests, ShrinkingStopsAtTheLastSizeOfAtLeastFiftyAndTheOppositeCornerStays) {
  EditingStage<SBAppEditingLayer> stage;  // 100 x 60, top left at (150, 170)
  stage.layer->editingItemLayerTouchBeganWithPoint({249, 229});
  ASSERT_EQ(stage.layer->currentRectPointType(), SBViewTouchPoint::bottomRight);
  // Eleven points up arm the drag without a change of size, so the height is counted from 218 on:
  // 218 to 210 takes 8 off the 60.
  stage.layer->editingItemLayerTouchMovedWithPoint({249, 218});
  stage.layer->editingItemLayerTouchMovedWithPoint({249, 210});
  EXPECT_EQ(stage.layer->bounds().size(), QSizeF(100, 52));
  // Eight more would leave a height of 44, under the minimum of 50. The whole step is refused and
  // not cut to 50, so the layer stays at 52.
  stage.layer->editingItemLayerTouchMovedWithPoint({249, 202});
  stage.layer->editingItemLayerTouchMovedWithPoint({200, 150});
  EXPECT_EQ(stage.layer->bounds().size(), QSizeF(100, 52)) << "44 and less are refused";
  EXPECT_EQ(stage.corner(SBViewTouchPoint::topLeft), QPointF(150, 170));
  EXPECT_EQ(stage.frame->bounds().size(), QSizeF(132, 84)) << "the frame reaches 16 beyond the layer";
}

TEST(SBAppEditingLayerTests, WithTheRatioLockedEveryCornerDragKeepsTheProportionsAndTheOppositeCorner) {
  struct Case {
    const char* name;
    int handle;
    QPointF move;
  };
  const Case cases[] = {
      {"bottom right outwards", SBViewTouchPoint::bottomRight, {30, 30}},
      {"bottom right inwards", SBViewTouchPoint::bottomRight, {-10, -10}},
      {"bottom right sideways", SBViewTouchPoint::bottomRight, {40, 0}},
      {"bottom right downwards", SBViewTouchPoint::bottomRight, {0, 40}},
      {"top left outwards", SBViewTouchPoint::topLeft, {-30, -30}},
      {"top left inwards", SBViewTouchPoint::topLeft, {10, 6}},
      {"bottom left outwards", SBViewTouchPoint::bottomLeft, {-30, 30}},
  };
  // Indexed by the handle's number, so the order of the entries has to match the constants. The -1
  // stands at the rotation handle, which no case drags; that handle itself serves as the fixed top
  // right corner for bottom left.
  const int opposite[] = {SBViewTouchPoint::bottomRight, -1, SBViewTouchPoint::rotateHandle, SBViewTouchPoint::topLeft};
  for (const Case& c : cases) {
    EditingStage<SBAppEditingLayer> stage;
    stage.layer->setMaintainRatio(true);
    const QPointF fixed = stage.corner(opposite[c.handle]);
    const QPointF grab = stage.corner(c.handle) + (stage.layer->bounds().center() - stage.corner(c.handle)) * 0.05;
    stage.drag(grab, grab + c.move);
    const QSizeF size = stage.layer->bounds().size();
    // A drag that changed nothing would pass the checks of ratio and corner below, so the resize
    // has to show first.
    EXPECT_NE(size, QSizeF(100, 60)) << c.name;
    EXPECT_NEAR(size.width() / size.height(), 100.0 / 60, 1e-9) << c.name;
    const QPointF stayed = stage.corner(opposite[c.handle]);
    EXPECT_NEAR(stayed.x(), fixed.x(), 1e-9) << c.name;
    EXPECT_NEAR(stayed.y(), fixed.y(), 1e-9) << c.name;
  }
}

TEST(SBAppEditingLayerTests, WithoutTheLockASidewaysDragChangesOnlyTheWidth) {
  EditingStage<SBAppEditingLayer> stage;
  stage.drag({249, 229}, {289, 229});
  EXPECT_EQ(stage.layer->bounds().size(), QSizeF(140, 60));
  EXPECT_EQ(stage.corner(SBViewTouchPoint::topLeft), QPointF(150, 170));
}

TEST(SBAppEditingLayerTests, TheContentLayerStaysTwentyInsideAfterEveryResize) {
  EditingStage<SBTextLayer> stage({0, 0, 200, 100}, {200, 200});
  // The three drags build on each other in one stage, so the corner is read anew each time. At the
  // start the 200 x 100 layer leaves 160 x 60 for its content.
  for (const QPointF move : {QPointF(30, 12), QPointF(-60, -25), QPointF(7, -3)}) {
    stage.drag(stage.corner(SBViewTouchPoint::bottomRight) - QPointF(2, 2),
               stage.corner(SBViewTouchPoint::bottomRight) - QPointF(2, 2) + move);
    const QRectF inner = stage.layer->textLayer()->frame();
    EXPECT_EQ(inner, stage.layer->bounds().adjusted(20, 20, -20, -20)) << move.x();
  }
}

TEST(SBAppEditingLayerTests, AFullTurnOfTheRotationHandleComesBackToZeroNotThreeSixty) {
  EditingStage<SBAppEditingLayer> stage;
  const QPointF centre(200, 200);
  const QPointF handle = stage.corner(SBViewTouchPoint::rotateHandle);  // (250, 170)
  const double radius = std::hypot(handle.x() - centre.x(), handle.y() - centre.y());
  const double start = std::atan2(handle.y() - centre.y(), handle.x() - centre.x());
  auto around = [&](double turned) {
    return centre + QPointF(std::cos(start + turned), std::sin(start + turned)) * radius;
  };
  stage.layer->editingItemLayerTouchBeganWithPoint(handle);
  ASSERT_EQ(stage.layer->currentRectPointType(), SBViewTouchPoint::rotateHandle);
  // On a radius of about 58, a turn of 0.3 rad moves the finger some 17 points, enough to pass the
  // slop. The quarter turn after it still reads 90 degrees, so the angle is not counted from the
  // arming point.
  stage.layer->editingItemLayerTouchMovedWithPoint(around(0.3));  // arms the drag
  stage.layer->editingItemLayerTouchMovedWithPoint(around(std::numbers::pi / 2));
  EXPECT_NEAR(degrees(stage.layer->rotationFactor()), 90, 1) << "a quarter turn clockwise";
  for (int step = 10; step <= 36; ++step) {
    stage.layer->editingItemLayerTouchMovedWithPoint(around(step * std::numbers::pi / 18));
  }
  EXPECT_EQ(stage.layer->rotationFactor(), 0);
  const QPointF turnedAxis = stage.layer->transform().map(QPointF(10, 0));
  EXPECT_NEAR(turnedAxis.x(), 10, 1e-6);
  EXPECT_NEAR(turnedAxis.y(), 0, 1e-6);
}

TEST(SBAppEditingLayerTests, TwoFingersTurnUntilAHalfSecondPauseAndEachGestureStartsFromZero) {
  using Phase = platform::ui::GestureRecognizer::TwoFingerPhase;
  EditingStage<SBAppEditingLayer> stage;
  double now = 100;
  // The layer asks this clock for the time, so the half-second pause is played by adding to now
  // and the test need not wait.
  stage.layer->setClock([&] { return now; });
  auto& gesture = *stage.frame->gestureRecognizers().front();
  auto turned = [&] { return degrees(stage.layer->rotationFactor()); };

  gesture.twoFingers(Phase::Began, {200, 200}, 1, 0);
  gesture.twoFingers(Phase::Changed, {200, 200}, 1, 0.2);
  EXPECT_NEAR(turned(), 11, 1e-9) << "0.2 rad is 11.46 degrees, cut to whole degrees";
  now += 0.3;
  gesture.twoFingers(Phase::Changed, {200, 200}, 1, 0.4);
  EXPECT_NEAR(turned(), 22, 1e-9);
  now += 0.6;
  gesture.twoFingers(Phase::Changed, {200, 200}, 1, 0.6);
  EXPECT_NEAR(turned(), 22, 1e-9) << "after a pause the event only refreshes the time";
  now += 0.1;
  // 0.8 rad is 45.8 degrees. Reading 45 shows that the angle of the whole gesture is cut, not each
  // step: 11 + 11 + 22 would give 44.
  gesture.twoFingers(Phase::Changed, {200, 200}, 1, 0.8);
  EXPECT_NEAR(turned(), 45, 1e-9);
  gesture.twoFingers(Phase::Ended, {200, 200}, 1, 0.8);
  EXPECT_FALSE(stage.layer->isTracking());

  // The new gesture counts its own angle from zero but turns on from the 45 degrees already
  // reached.
  gesture.twoFingers(Phase::Began, {200, 200}, 1, 0);
  gesture.twoFingers(Phase::Changed, {200, 200}, 1, -0.1);
  EXPECT_NEAR(turned(), 45 - 6, 1e-9) << "-0.1 rad is -5.7 degrees, cut down to -6";
}
