#include "SonbrixKit/account/SBUserLoginController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/start/SBOnboardPageViewController.h"
#include "studio/start/SBVocalyneOnboardPages.h"
#include "tests/studio/start/StartScreenTestSupport.h"

#include <gtest/gtest.h>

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
  void swipe(double dx) {
    ASSERT_TRUE(driver.swipe(onboarding->view(), QPointF(dx, 0)));
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  template <typename Page>
  bool shows() const {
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
  EXPECT_EQ(onboarding->pageControl().currentPage(), 1);
  EXPECT_EQ(onboarding->tryButton().alpha(), 0);
  swipe(-200);
  EXPECT_TRUE(shows<SBUserLoginController>());
  EXPECT_EQ(onboarding->tryButton().alpha(), 1);
  EXPECT_EQ(onboarding->pageControl().alpha(), 0);
  swipe(-200);
  EXPECT_TRUE(shows<SBUserLoginController>()) << "nothing beyond the sign-in page";
  swipe(200);
  EXPECT_TRUE(shows<SBVocalyneOnboardPageTwoController>());
  EXPECT_EQ(onboarding->tryButton().alpha(), 0);
}

TEST_F(SBOnboardPageViewControllerTest, TheWelcomeBuildsUpOnceAndShowsAtOnceOnALaterVisit) {
  auto* first = dynamic_cast<SBVocalyneOnboardPageOneController*>(onboarding->pageOnScreen());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->titleLabel().alpha(), 1);
  EXPECT_FALSE(first->onboardTopImageView().image().isNull());

  onboarding->scrollToPageAtIndex(1);
  onboarding->scrollToPageAtIndex(0);
  window->layoutIfNeeded();
  auto* again = dynamic_cast<SBVocalyneOnboardPageOneController*>(onboarding->pageOnScreen());
  ASSERT_NE(again, nullptr);
  // Before any animation step has run.
  EXPECT_EQ(again->titleLabel().alpha(), 1);
  EXPECT_EQ(again->onboardTopImageView().alpha(), 1);
}

}  // namespace
