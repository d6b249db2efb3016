/*
 * Drives a real button inside a window and judges it by its label's properties and by pixels of a
 * rendered picture. The fixture puts the button on a white backdrop at (100, 100), so the sampling
 * points in the helpers are fixed sums of that origin and the button's inner layout. Touches enter
 * through the window, so a press runs from Began to Ended as a finger would make it. The repeat
 * test also replaces real time with a virtual clock, which makes the moments of each change exact.
 */
#include "platform/foundation/Timer.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/editor/SBBarImageTitleButton.h"
#include "tests/support/ImageProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::ui;

namespace {

// One flat colour, so the sampled pixel is the same wherever it falls in the picture and however
// the 50x50 image is scaled into its 25x25 view.
QImage filled(const QColor& colour) {
  QImage image(50, 50, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// The darkest grey drawn in `area` of the picture: where the title's ink is.
int darkestIn(const QImage& picture, const QRect& area) {
  // Starts at white, so an area without ink gives 255 and a lower result means darker text.
  // QRect's bottom() and right() are the last row and column inside the area, hence the <= in both
  // loops.
  int darkest = 255;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) darkest = std::min(darkest, qGray(picture.pixel(x, y)));
  }
  return darkest;
}

class SBBarImageTitleButtonTests : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backdrop must be opaque white: the expected colours of dimmed images are mixes with it.
    backdrop->setBackgroundColor(Qt::white);
    window->addSubview(backdrop);
    backdrop->addSubview(button);
    button->setImage(filled(Qt::red), StateNormal);
    button->setTitle("TRIM", StateNormal);
  }
  QImage picture() const { return Renderer::image(*backdrop); }
  // The image view is at (27.5, 1) and 25 points wide and high, so its centre is (40, 13.5) in the
  // button and about (140, 113) in the backdrop. Moving the button or changing its layout means
  // changing this point.
  QColor imageCentre() const { return picture().pixelColor(140, 113); }
  // The label's frame (0, 28, 80, 14) shifted by the button's origin.
  int titleInk() const { return darkestIn(picture(), QRect(100, 128, 80, 14)); }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<View> backdrop = std::make_shared<View>(QRectF(0, 0, 300, 300));
  std::shared_ptr<SBBarImageTitleButton> button = std::make_shared<SBBarImageTitleButton>(QRectF(100, 100, 80, 50));
  // Must stay below `window`: members are initialised in the order of declaration, and this one
  // dereferences the window.
  TestDriver driver{*window};
};

TEST_F(SBBarImageTitleButtonTests, TheImageSitsAtTheTopCentreWithTheTitleBeneath) {
  backdrop->layoutIfNeeded();
  EXPECT_EQ(button->intrinsicContentSize(), QSizeF(80, 50));
  EXPECT_EQ(button->imageView().frame(), QRectF(27.5, 1, 25, 25));
  EXPECT_EQ(button->imageLabel().frame(), QRectF(0, 28, 80, 14));
  EXPECT_TRUE(testsupport::near(Qt::red, 10)(imageCentre()));
  EXPECT_EQ(driver.findByText("TRIM"), &button->imageLabel());
}

TEST_F(SBBarImageTitleButtonTests, DisablingDimsTheImageAndShowsTheDisabledTitleInTheDarkColour) {
  // Measured before anything is disabled, as the reference for the darker title below.
  const int enabledInk = titleInk();
  button->setTitle("SELECTED", StateSelected);
  EXPECT_EQ(button->imageLabel().text(), "TRIM") << "the selected state keeps no title";

  button->setEnabled(false);
  // Half of red plus half of white: the red channel stays at 255, while green and blue become 255
  // / 2, about 128.
  EXPECT_TRUE(testsupport::near(QColor(255, 128, 128), 12)(imageCentre())) << "red at half opacity over white";
  EXPECT_EQ(button->imageLabel().text(), "TRIM") << "no disabled title: the normal one stays";
  EXPECT_EQ(button->imageLabel().textColor(), sbAppDarkTextColor());
  EXPECT_LT(titleInk(), enabledInk - 20) << "the disabled title is drawn darker";

  button->setTitle("NO TRIM", StateDisabled);
  EXPECT_EQ(button->imageLabel().text(), "NO TRIM") << "shown at once while disabled";
  button->setImage(filled(Qt::blue), StateDisabled);
  EXPECT_TRUE(testsupport::near(QColor(128, 128, 255), 12)(imageCentre())) << "the disabled image, dimmed";

  // The disabled title and image set above must not have replaced the normal ones, which come back
  // here without being set again.
  button->setEnabled(true);
  EXPECT_TRUE(testsupport::near(Qt::red, 10)(imageCentre()));
  EXPECT_EQ(button->imageLabel().text(), "TRIM");
  EXPECT_EQ(button->imageLabel().textColor(), sbAppMediumTextColor());
}

TEST_F(SBBarImageTitleButtonTests, APressDimsTheImageAndReddensTheTitle) {
  // The looks are checked between Began and Ended, since the pressed state lasts only that long.
  window->sendTouch(Window::TouchPhase::Began, {140, 125});
  EXPECT_TRUE(testsupport::near(QColor(255, 128, 128), 12)(imageCentre()));
  EXPECT_TRUE(button->imageLabel().isHighlighted());
  EXPECT_EQ(button->imageLabel().highlightedTextColor(), sbAppRedColor());
  window->sendTouch(Window::TouchPhase::Ended, {140, 125});
  EXPECT_TRUE(testsupport::near(Qt::red, 10)(imageCentre()));
}

TEST_F(SBBarImageTitleButtonTests, TheBarItemWidthFollowsTheTitleBetween60And100Points) {
  // Uses the label's own font and an area too large to wrap in, so the expected width follows
  // whatever font is in use instead of a fixed number.
  const auto measured = [&](const QString& title) {
    return AttributedString(title, button->imageLabel().font(), Qt::black).boundingRect({1e6, 1e6}).width();
  };
  const QString medium = "EQUALISER PRESETS";
  // Without these bounds the middle case could land on a limit and would no longer test the
  // formula. A title measuring 83.4, for example, gives 84 + 2 = 86.
  ASSERT_GT(measured(medium), 60);
  ASSERT_LT(measured(medium), 100);
  const struct {
    QString title;
    double width;
  } cases[] = {
      {"FX", 60},
      {medium, std::ceil(measured(medium)) + 2},
      {"A TITLE FAR TOO LONG FOR ANY BAR ITEM AT ALL", 100},
  };
  for (const auto& c : cases) {
    button->setTitle(c.title, StateNormal);
    EXPECT_EQ(button->widthSizeForBarButtonItem(), c.width) << c.title.toStdString();
  }
}

TEST_F(SBBarImageTitleButtonTests, AHeldPressRepeatsEveryTenthOfASecondUntilTheFingerLifts) {
  // Has to exist before the first touch, so that the press starts its timers on virtual time.
  platform::foundation::VirtualTimerClock clock;
  std::vector<double> changes;
  int taps = 0;
  button->addAction(ValueChanged, [&](Control&) { changes.push_back(clock.now()); });
  button->addAction(TouchUpInside, [&](Control&) { ++taps; });
  const auto hold = [&](double seconds) {
    const double pressedAt = clock.now();
    changes.clear();
    window->sendTouch(Window::TouchPhase::Began, {140, 125});
    clock.advanceBy(seconds);
    window->sendTouch(Window::TouchPhase::Ended, {140, 125});
    // Turns clock readings into seconds since the press, so each hold can be compared with the
    // same numbers whenever it began.
    for (double& change : changes) change -= pressedAt;
  };

  hold(1.0);
  EXPECT_TRUE(changes.empty()) << "no repeat unless asked for";
  EXPECT_EQ(taps, 1);

  button->setHandleRepeat(true);
  hold(0.45);
  EXPECT_TRUE(changes.empty()) << "a tap is not held long enough";

  hold(1.0);
  // A copy, because `changes` keeps growing if a repeat outlives the press; the extra 0.4 seconds
  // leave room for four more changes.
  const std::vector<double> whileHeld = changes;
  clock.advanceBy(0.4);
  EXPECT_EQ(changes.size(), whileHeld.size()) << "nothing after the finger lifts";
  // Recognised at half a second, then one change each tenth, never faster.
  const std::vector<double> expected = {0.6, 0.7, 0.8, 0.9, 1.0};
  ASSERT_EQ(whileHeld.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(whileHeld[i], expected[i], 1e-6) << i;
  EXPECT_EQ(taps, 3) << "the lift still ends the press as a tap";

  // Counted from the new press: changes at 0.6 and 0.7, with the next due only at 0.8.
  hold(0.75);
  EXPECT_EQ(changes.size(), 2u) << "a second hold starts a fresh repeat";
  button->setHandleRepeat(false);
  // With repeating on, this length would have given changes at about 0.6 and 0.7 at least.
  hold(0.8);
  EXPECT_TRUE(changes.empty()) << "switched off again";
}

}  // namespace
