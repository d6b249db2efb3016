/*
 * Follows the notification bar as it slides in, changes while shown and slides out again. show and
 * hide start slides on the shared Animator, and finishAll takes these to their end at once, so the
 * tests need no real time. What is checked before finishAll is the state during the slide, and
 * what comes after it is the state at rest.
 */
#include "SonbrixKit/social/widgets/SBNotificationBarView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::Animator;

class NotificationBarTest : public ::testing::Test {
 protected:
  // Gives the bar its place when shown; while hidden it waits one bar height above that, at y 64 -
  // height.
  void SetUp() override { bar->setShownFrame(resting); }
  // The animator outlives the test, and the count callback holds a pointer to the fixture, so
  // running slides are finished while the fixture still exists.
  void TearDown() override { Animator::shared().finishAll(); }

  const QRectF resting{0, 64, 320, SBNotificationBarView::height};
  std::shared_ptr<SBNotificationBarView> bar = std::make_shared<SBNotificationBarView>();
  int completions = 0;
  std::function<void()> count = [this] { ++completions; };
};

TEST_F(NotificationBarTest, SlidesDownFromAboveItsPlaceAndReportsWhenItHasArrived) {
  EXPECT_FALSE(bar->isShown());
  EXPECT_EQ(bar->frame(), resting.translated(0, -SBNotificationBarView::height));

  bar->show(QStringLiteral("Blocking user..."), true, count);
  EXPECT_TRUE(bar->isShown());
  EXPECT_EQ(bar->notificationLabel().text(), QStringLiteral("Blocking user..."));
  EXPECT_TRUE(bar->activitiyIndicatorView().isAnimating());
  EXPECT_EQ(completions, 0) << "the completion waits for the slide";
  Animator::shared().finishAll();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(bar->frame(), resting);
}

TEST_F(NotificationBarTest, AShownBarOnlyChangesItsTextAndSpinnerAndAnswersAtOnce) {
  bar->show(QStringLiteral("Blocking user..."), true);
  Animator::shared().finishAll();
  bar->show(QStringLiteral("Saving..."), false, count);
  // No finishAll comes before this check: with nothing to slide, the completion is called within
  // show itself.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(bar->notificationLabel().text(), QStringLiteral("Saving..."));
  EXPECT_FALSE(bar->activitiyIndicatorView().isAnimating());
  EXPECT_EQ(Animator::shared().runningCount(), 0u);
}

TEST_F(NotificationBarTest, HidingSlidesUpThenHidesAndLeavesAHiddenBarAlone) {
  bar->hide(count);
  EXPECT_EQ(completions, 0) << "a hidden bar is left alone";

  bar->show(QStringLiteral("Blocking user..."), true);
  Animator::shared().finishAll();
  bar->hide(count);
  EXPECT_TRUE(bar->isShown()) << "still sliding";
  Animator::shared().finishAll();
  EXPECT_FALSE(bar->isShown());
  // Two hides were asked for, but the one on the hidden bar did not call its completion.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(bar->frame(), resting.translated(0, -SBNotificationBarView::height));
}

}  // namespace
