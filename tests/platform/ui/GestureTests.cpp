/*
 * Sends simulated touches to views and checks which gesture recognisers fire, in what states, and
 * what the views beneath still receive. Most tests attach recognisers to one square view in a
 * window and count callbacks while the driver taps, drags, holds or pinches. Counts carry on
 * through a test, so a later expectation includes the earlier gestures. The last test leaves
 * touches aside and compares a view's properties with its drawing while an animation is pending.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/PinchGestureRecognizer.h"
#include "platform/ui/gestures/RotationGestureRecognizer.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/Window.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
// Gives each test a window with one plain 200 by 200 view, away from the window's corner so that
// view and window coordinates differ.
class GestureTest : public ::testing::Test {
 protected:
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<View> pad = std::make_shared<View>(QRectF(50, 100, 200, 200));
  TestDriver driver{*window};
  void SetUp() override { window->addSubview(pad); }
};
}  // namespace

TEST_F(GestureTest, TapOnASubviewReachesTheRecogniserOfItsAncestor) {
  auto inner = std::make_shared<View>(QRectF(10, 10, 50, 50));
  pad->addSubview(inner);
  int taps = 0;
  QPointF where;
  pad->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& r) {
    ++taps;
    where = r.locationInView(pad.get());
  }));
  driver.tap(*inner);
  EXPECT_EQ(taps, 1);
  // The tap lands in the middle of the inner view, at 10 + 25 = 35 each way in the coordinates of
  // the pad, although the inner view was the one touched.
  EXPECT_EQ(where, QPointF(35, 35));
  driver.swipe(*pad, {80, 0});  // moving away is not a tap
  EXPECT_EQ(taps, 1);

  // A button keeps its taps: a panel's button never also taps what lies around it.
  auto button = std::make_shared<Button>(Button::Type::Custom, QRectF(100, 100, 60, 40));
  int presses = 0;
  button->addAction(TouchUpInside, [&](Control&) { ++presses; });
  pad->addSubview(button);
  driver.tap(*button);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(taps, 1);
  // Once disabled, the button no longer claims the touch, so the pad's recogniser counts it and
  // the presses stay as they were.
  button->setEnabled(false);  // a disabled one is part of the pad
  driver.tap(*button);
  EXPECT_EQ(taps, 2);
}

// What reaches the view itself of the touches that end on it.
class TouchCountingView : public View {
 public:
  using View::View;
  // Ended and cancelled are counted apart, because a touch claimed by a gesture reaches the view
  // as cancelled instead of ended.
  void touchesEnded(const Touch&) override { ++ended; }
  void touchesCancelled(const Touch&) override { ++cancelled; }
  int ended = 0;
  int cancelled = 0;
};

// The taps are the gestures' alone: the view under them (a table's row around a video)
// never takes them for a tap of its own, neither the single tap while it waits nor
// either tap of a double tap.
TEST_F(GestureTest, ASingleTapWaitsUntilItIsNotTheStartOfADoubleTap) {
  int singles = 0;
  int doubles = 0;
  auto doubleTap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
  doubleTap->setNumberOfTapsRequired(2);
  auto singleTap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++singles; });
  // Makes the single tap hold back until the double tap has given up, so one quick pair of taps
  // never counts as both.
  singleTap->requireGestureRecognizerToFail(doubleTap);
  pad->addGestureRecognizer(singleTap);
  pad->addGestureRecognizer(doubleTap);
  auto inner = std::make_shared<TouchCountingView>(QRectF(10, 10, 50, 50));
  pad->addSubview(inner);

  driver.tap(*inner);
  EXPECT_EQ(singles, 0);  // not yet: a second tap may follow
  ASSERT_TRUE(driver.waitFor([&] { return singles == 1; }, 2));

  // A condition that is never true turns this into a plain pause. Without it the next tap could
  // pair up with the earlier one.
  driver.waitFor([] { return false; }, 0.4);  // let the taps count start again
  driver.tap(*inner);
  driver.tap(*inner);
  EXPECT_EQ(doubles, 1);
  // Gives a wrongly held single tap time to fire. The count of 1 is still the one from the first
  // round.
  driver.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(singles, 1);
  EXPECT_EQ(inner->ended, 0);
  // One lone tap and two taps of the pair make three touches, and each was cancelled for the view.
  EXPECT_EQ(inner->cancelled, 3);
}

TEST_F(GestureTest, PanReportsTranslationAndCancelsTheTouchesOfTheControlBelow) {
  auto button = std::make_shared<Button>(Button::Type::Custom, QRectF(0, 0, 200, 200));
  pad->addSubview(button);
  int buttonTaps = 0;
  int cancels = 0;
  button->addAction(TouchUpInside, [&](Control&) { ++buttonTaps; });
  button->addAction(TouchCancel, [&](Control&) { ++cancels; });
  std::vector<GestureRecognizer::State> states;
  QPointF translation;
  pad->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
    // Each callback overwrites the translation, so the value checked at the end belongs to the
    // last state reported.
    states.push_back(r.state());
    translation = static_cast<PanGestureRecognizer&>(r).translationInView(nullptr);
  }));
  driver.swipe(*button, {40, 30}, 4);
  EXPECT_EQ(states.front(), GestureRecognizer::State::Began);
  EXPECT_EQ(states.back(), GestureRecognizer::State::Ended);
  EXPECT_EQ(translation, QPointF(40, 30));
  EXPECT_EQ(buttonTaps, 0);
  // The button fills the pad and gets the touch first. When the pan begins, the button is told
  // once that its touch is cancelled, so lifting the finger is no press.
  EXPECT_EQ(cancels, 1);
}

TEST_F(GestureTest, SwipeRecognisesOnlyItsDirectionsAndLongPressNeedsTime) {
  auto swipe = std::make_shared<SwipeGestureRecognizer>();
  int swipes = 0;
  swipe->setAction([&](GestureRecognizer&) { ++swipes; });
  swipe->setDirection(SwipeGestureRecognizer::Left);
  pad->addGestureRecognizer(swipe);
  driver.swipe(*pad, {80, 0});
  EXPECT_EQ(swipes, 0);
  // A drift of 5 points across 80 still counts as a swipe to the left.
  driver.swipe(*pad, {-80, 5});
  EXPECT_EQ(swipes, 1);

  auto press = std::make_shared<LongPressGestureRecognizer>();
  press->setMinimumPressDuration(0.05);
  int began = 0;
  // Adds 1 for the Began state alone, so the later states of the same press do not raise the
  // count.
  press->setAction([&](GestureRecognizer& r) { began += r.state() == GestureRecognizer::State::Began; });
  pad->addGestureRecognizer(press);
  driver.tap(*pad);
  EXPECT_EQ(began, 0);
  // Holding for 0.2 seconds is well past the 0.05 required, whereas the quick tap before it ended
  // too soon.
  driver.longPress(*pad, 0.2);
  EXPECT_EQ(began, 1);
}

TEST_F(GestureTest, TwoFingersPinchAndTurnButOneFingerDoesNot) {
  auto pinch = std::make_shared<PinchGestureRecognizer>();
  auto turn = std::make_shared<RotationGestureRecognizer>();
  std::vector<GestureRecognizer::State> pinchStates;
  pinch->setAction([&](GestureRecognizer& r) { pinchStates.push_back(r.state()); });
  pad->addGestureRecognizer(pinch);
  pad->addGestureRecognizer(turn);
  driver.swipe(*pad, {60, 60});
  EXPECT_TRUE(pinchStates.empty());
  driver.pinch(*pad, 2.5, 0.5);
  // The scale and rotation can still be read after the gesture, even though the state has gone
  // back to Possible.
  EXPECT_DOUBLE_EQ(pinch->scale(), 2.5);
  EXPECT_DOUBLE_EQ(turn->rotation(), 0.5);
  EXPECT_EQ(pinchStates.front(), GestureRecognizer::State::Began);
  EXPECT_EQ(pinchStates.back(), GestureRecognizer::State::Ended);
  EXPECT_EQ(pinch->state(), GestureRecognizer::State::Possible);  // ready for the next gesture

  double applied = 1;  // a handler that reads each change on its own
  pinch->setAction([&](GestureRecognizer& r) {
    auto& p = static_cast<PinchGestureRecognizer&>(r);
    applied *= p.scale();
    // Setting the scale back to 1 makes the next reading relative to this one. If a pinch to 0.5
    // passed through 0.75, the readings would be 0.75 and 0.667, whose product is 0.5; without the
    // reset they would be 0.75 and 0.5, giving 0.375.
    p.setScale(1);
  });
  driver.pinch(*pad, 0.5);
  EXPECT_NEAR(applied, 0.5, 1e-12);
}

TEST(Animations, TheModelChangesAtOnceWhileTheDrawingMovesUntilFinished) {
  auto root = std::make_shared<View>(QRectF(0, 0, 100, 100));
  auto panel = std::make_shared<View>(QRectF(0, 0, 50, 100));
  panel->setBackgroundColor(Qt::red);
  root->addSubview(panel);
  int completions = 0;
  View::animate(
      10,
      [&] {
        // Changes made in this block are kept by the view at once, and the ten seconds apply to
        // the drawing.
        panel->setAlpha(0);
        panel->setFrame({50, 0, 50, 100});
      },
      [&](bool finished) { completions += finished; });
  EXPECT_EQ(panel->alpha(), 0);
  EXPECT_EQ(panel->frame().left(), 50);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Renderer::image(*root).pixelColor(10, 50), QColor(Qt::red));  // still drawn where it was
  Animator::shared().finishAll();
  EXPECT_EQ(completions, 1);
  // The panel now covers x from 50 to 100 and is fully transparent, and the root has no colour of
  // its own, so nothing is drawn at x = 10.
  EXPECT_EQ(Renderer::image(*root).pixelColor(10, 50).alpha(), 0);
  // A second call finds nothing pending, so the completion is not run again.
  Animator::shared().finishAll();
  EXPECT_EQ(completions, 1);
}
