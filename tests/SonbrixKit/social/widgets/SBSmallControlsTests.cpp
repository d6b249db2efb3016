/*
 * Checks four small controls: a progress ring, a button with a pressed colour, a scrolling label
 * and an alert handler. The scrolling label is driven by hand, one tick call per step, and its
 * rest runs on a test clock put in place of the model schedulers. The alert test needs a visible
 * window with a root screen, because the alert is shown over that screen and closed by tapping its
 * buttons.
 */
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/QXAlertViewHandler.h"
#include "SonbrixKit/social/widgets/SBCircularProgressView.h"
#include "SonbrixKit/social/widgets/SBControlButton.h"
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"
#include "platform/reactive/TestScheduler.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

#include <gtest/gtest.h>

namespace {

TEST(CircularProgress, ShowsTheWholePercentBelowTheProgress) {
  SBCircularProgressView ring(QRectF(0, 0, 40, 40));
  auto label = std::make_shared<platform::ui::Label>();
  ring.setProgressLabel(label);
  // The percent is cut, not rounded: 0.426 is 42.6 percent and shows as 42%, not 43%.
  for (const auto& [progress, shown] : {std::pair{0.426, "42%"}, std::pair{1.0, "100%"}, std::pair{0.0, "0%"}}) {
    ring.setProgress(progress);
    EXPECT_EQ(label->text(), shown);
  }
}

TEST(ControlButton, PressingShowsTheHighlightedColourAndNoneWithoutOne) {
  SBControlButton button;
  button.sbButtonBackgroundColor = Qt::blue;
  button.setHighlighted(true);
  // Without a highlighted colour the pressed button turns transparent; it does not keep its normal
  // blue.
  EXPECT_EQ(button.backgroundColor(), QColor(Qt::transparent));
  button.sbButtonHighlightedBackgroundColor = Qt::red;
  // The colours are plain fields, so a new one shows only after setHighlighted is called again.
  button.setHighlighted(true);
  EXPECT_EQ(button.backgroundColor(), QColor(Qt::red));
  button.setHighlighted(false);
  EXPECT_EQ(button.backgroundColor(), QColor(Qt::blue));
}

class MarqueeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One clock stands in for both schedulers, so the rest between scrolls passes only when a test
    // advances it.
    SBModelSchedulers::replace(clock, clock);
    marquee->setMarqueeText(QStringLiteral("A title far too long to fit in a narrow label at once"));
  }
  // Takes the test clock out again, so later tests do not run on it.
  void TearDown() override { SBModelSchedulers::replace(nullptr, nullptr); }

  std::shared_ptr<platform::reactive::TestScheduler> clock = std::make_shared<platform::reactive::TestScheduler>();
  std::shared_ptr<SBScrollMarqueeLabel> marquee = std::make_shared<SBScrollMarqueeLabel>(QRectF(0, 0, 100, 20));
};

TEST_F(MarqueeTest, TextScrollsOnePointATickWithItsCopyTwentyPointsBehindThenRests) {
  marquee->startMarqueeAnimation();
  // Started a second time on purpose: the positions below must be the same as after a single
  // start.
  marquee->startMarqueeAnimation();
  ASSERT_TRUE(marquee->isScrolling());
  const double width = marquee->scrollLabelOne().frame().width();
  EXPECT_GT(width, 100);
  EXPECT_EQ(marquee->scrollLabelTwo().frame().x(), width + SBScrollMarqueeLabel::gap);

  marquee->tick();
  EXPECT_EQ(marquee->scrollLabelOne().frame().x(), -1);
  EXPECT_EQ(marquee->scrollLabelTwo().frame().x(), width + SBScrollMarqueeLabel::gap - 1);

  // The first copy is back at the left edge after the text has passed twice.
  const int ticks = int(2 * (width + SBScrollMarqueeLabel::gap));
  // Starts at 1 because one tick was already made above. If width and gap came to 420, ticks would
  // be 840 and this loop would make the other 839.
  for (int i = 1; i < ticks; ++i) marquee->tick();
  EXPECT_EQ(marquee->scrollLabelOne().frame().x(), 0);
  EXPECT_FALSE(marquee->isScrolling());
  // Stops just short of the full rest, then adds the last 0.1 seconds, which pins down the moment
  // the scrolling starts again.
  clock->advanceBy(SBScrollMarqueeLabel::restSeconds - 0.1);
  EXPECT_FALSE(marquee->isScrolling());
  clock->advanceBy(0.1);
  EXPECT_TRUE(marquee->isScrolling());
}

TEST_F(MarqueeTest, ANewTextStopsScrollingAndAFittingTextNeverScrolls) {
  marquee->startMarqueeAnimation();
  marquee->tick();
  marquee->setMarqueeText(QStringLiteral("Short"));
  EXPECT_FALSE(marquee->isScrolling());
  // The label had moved to -1, so the new text must also bring it back to the left edge.
  EXPECT_EQ(marquee->scrollLabelOne().frame().x(), 0);
  // This text fits into the 100 points, so starting has no effect.
  marquee->startMarqueeAnimation();
  EXPECT_FALSE(marquee->isScrolling());
}

}  // namespace

TEST(AlertViewHandler, TellsWhichButtonClosedTheAlertWhileItIsKept) {
  auto window = std::make_shared<platform::ui::Window>();
  auto screen = std::make_shared<platform::ui::ViewController>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  platform::ui::TestDriver driver{*window};
  std::vector<int> closedBy;

  QXAlertViewHandler handler;
  handler.showAlertView(*screen, "Repost", "Open Instagram?", {"Cancel", "OK"},
                        [&](int index) { closedBy.push_back(index); });
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap("OK"));
  driver.finishAnimations();
  // The number is the button's place in the list given: Cancel is 0 and OK is 1.
  EXPECT_EQ(closedBy, std::vector<int>{1});
  EXPECT_EQ(window->topPresentedViewController(), screen.get());

  auto dropped = std::make_unique<QXAlertViewHandler>();
  dropped->showAlertView(*screen, "Repost", "Open Instagram?", {"Cancel", "OK"},
                         [&](int index) { closedBy.push_back(index); });
  // The handler goes away while its alert is still up. The alert can still be tapped, but its
  // callback must not run, or closedBy would become 1, 0.
  dropped.reset();
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap("Cancel"));
  EXPECT_EQ(closedBy, std::vector<int>{1}) << "a handler that is gone tells nobody";
}
