/*
 * Drives the three onboarding pages by swipe, page dot, arrow key and direct call, and checks
 * which page is on screen after each. The fixture presents the onboarding without animation over a
 * plain root and finishes the opening animations, so each test starts on a settled welcome page.
 * Pages are told apart by controller type through shows(), and the page control counts them from
 * zero. The sign-in page swaps the dots for the try button.
 */
#include "SonbrixKit/account/SBUserLoginController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/start/SBOnboardPageViewController.h"
#include "studio/start/SBVocalyneOnboardPages.h"
#include "tests/studio/start/StartScreenTestSupport.h"

#include <gtest/gtest.h>

using platform::ui::PageControl;

namespace {

// The onboarding over a plain root in a phone window.
class SBOnboardPageViewControllerTest : public starttest::StartScreenTest {
 protected:
  void SetUp() override {
    StartScreenTest::SetUp();
    show(std::make_shared<SBViewController>());
    navigation->present(onboarding, false);
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  // A negative dx moves on to the next page, a positive one goes back.
  void swipe(double dx) {
    ASSERT_TRUE(driver.swipe(onboarding->view(), QPointF(dx, 0)));
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  template <typename Page>
  bool shows() const {
    // A missing page casts to null as well, so this is then false instead of a crash.
    return dynamic_cast<Page*>(onboarding->pageOnScreen()) != nullptr;
  }

  std::shared_ptr<SBOnboardPageViewController> onboarding = SBOnboardPageViewController::create();
};

TEST_F(SBOnboardPageViewControllerTest, SwipesRunThroughThreePagesWithTryItOnlyBesideTheSignIn) {
  EXPECT_TRUE(shows<SBVocalyneOnboardPageOneController>());
  swipe(120);
  EXPECT_TRUE(shows<SBVocalyneOnboardPageOneController>()) << "nothing before the welcome page";
  swipe(-200);
  EXPECT_TRUE(shows<SBVocalyneOnboardPageTwoController>());
  // Counted from zero, so the second page is 1.
  EXPECT_EQ(onboarding->pageControl().currentPage(), 1);
  EXPECT_EQ(onboarding->tryButton().alpha(), 0);
  swipe(-200);
  EXPECT_TRUE(shows<SBUserLoginController>());
  EXPECT_EQ(onboarding->tryButton().alpha(), 1);
  // Dots and try button trade places here; swiping back below hides the button again.
  EXPECT_EQ(onboarding->pageControl().alpha(), 0);
  swipe(-200);
  EXPECT_TRUE(shows<SBUserLoginController>()) << "nothing beyond the sign-in page";
  swipe(200);
  EXPECT_TRUE(shows<SBVocalyneOnboardPageTwoController>());
  EXPECT_EQ(onboarding->tryButton().alpha(), 0);
}

TEST_F(SBOnboardPageViewControllerTest, AClickOnADotOrAnArrowKeyTurnsThePages) {
  const auto clickDot = [&](int page) {
    const PageControl& dots = onboarding->pageControl();
    // Dots of 7 points, 16 apart, centred in the control.
    const QPointF dot(dots.bounds().center().x() + (page - 1) * 16, dots.bounds().center().y());
    // The tap needs window coordinates, which a null target view gives.
    ASSERT_TRUE(driver.tapAt(dots.convertPoint(dot, nullptr)));
    window->layoutIfNeeded();
    driver.finishAnimations();
  };
  clickDot(1);
  EXPECT_TRUE(shows<SBVocalyneOnboardPageTwoController>());
  clickDot(0);
  EXPECT_TRUE(shows<SBVocalyneOnboardPageOneController>());
  // Jumps from page 0 to page 2 without stopping at the page between.
  clickDot(2);
  EXPECT_TRUE(shows<SBUserLoginController>()) << "the last dot goes straight to the sign-in";

  EXPECT_TRUE(driver.pressKey(Qt::Key_Left));
  driver.finishAnimations();
  EXPECT_TRUE(shows<SBVocalyneOnboardPageTwoController>());
  driver.pressKey(Qt::Key_Left);
  // The first press already reached the welcome page, so this one must do nothing. The single
  // Right below then lands on page two, which shows that the extra press was not stored up.
  driver.pressKey(Qt::Key_Left);
  EXPECT_TRUE(shows<SBVocalyneOnboardPageOneController>()) << "nothing before the welcome page";
  driver.pressKey(Qt::Key_Right);
  EXPECT_TRUE(shows<SBVocalyneOnboardPageTwoController>());
  EXPECT_EQ(onboarding->pageControl().currentPage(), 1);
}

TEST_F(SBOnboardPageViewControllerTest, TheWelcomeBuildsUpOnceAndShowsAtOnceOnALaterVisit) {
  auto* first = dynamic_cast<SBVocalyneOnboardPageOneController*>(onboarding->pageOnScreen());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->titleLabel().alpha(), 1);
  EXPECT_FALSE(first->onboardTopImageView().image().isNull());

  // Leaves and returns without finishing animations, so an alpha of 1 below means the page did not
  // fade in a second time.
  onboarding->scrollToPageAtIndex(1);
  onboarding->scrollToPageAtIndex(0);
  window->layoutIfNeeded();
  // Asked for again because the page on screen may be a different controller from the first.
  auto* again = dynamic_cast<SBVocalyneOnboardPageOneController*>(onboarding->pageOnScreen());
  ASSERT_NE(again, nullptr);
  // Before any animation step has run.
  EXPECT_EQ(again->titleLabel().alpha(), 1);
  EXPECT_EQ(again->onboardTopImageView().alpha(), 1);
}

}  // namespace
