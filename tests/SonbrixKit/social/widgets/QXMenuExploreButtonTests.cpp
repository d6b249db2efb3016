/*
 * Tests the thumbnail button's rotation and layout on a phone and a tablet. Time comes from a test
 * scheduler that moves only when a test advances it, so rotations happen at exact moments without
 * waiting.
 */
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/QXMenuExploreButton.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "platform/reactive/TestScheduler.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

namespace {

class MenuExploreButtonTest : public ::testing::Test {
 protected:
  // One clock stands in for both schedulers. It is a member with an initializer, so it exists
  // before this body runs.
  MenuExploreButtonTest() { SBModelSchedulers::replace(clock, clock); }
  ~MenuExploreButtonTest() override {
    // The schedulers and the device screen are global, so both are put back here, even when an
    // ASSERT ends a test early.
    SBModelSchedulers::replace(nullptr, nullptr);
    platform::ui::DeviceScreen::setMain({});
  }

  std::shared_ptr<platform::reactive::TestScheduler> clock = std::make_shared<platform::reactive::TestScheduler>();
};

TEST_F(MenuExploreButtonTest, APhoneAlternatesTheTwoSetsEveryFewSecondsUntilTheButtonGoes) {
  auto button = std::make_unique<QXMenuExploreButton>(QRectF(0, 0, 320, 140));
  ASSERT_EQ(button->imageArray().size(), 4u);

  button->updateFeedImagesForLoad();
  EXPECT_TRUE(button->currentFeedArrayIsFirst());
  // No swap by 4.1 seconds but one by 4.3, so the interval lies between them. Another 4.2 seconds
  // brings the second swap, back to the first set.
  clock->advanceBy(4.1);
  EXPECT_TRUE(button->currentFeedArrayIsFirst());
  clock->advanceBy(0.2);
  EXPECT_FALSE(button->currentFeedArrayIsFirst());
  clock->advanceBy(4.2);
  EXPECT_TRUE(button->currentFeedArrayIsFirst());

  button->stopUpdateFeedImagesForLoad();
  clock->advanceBy(10);
  EXPECT_TRUE(button->currentFeedArrayIsFirst());

  // Rotating again, then gone: the pending rotation never runs on the freed button.
  button->updateFeedImagesForLoad();
  button.reset();
  clock->advanceBy(10);
  EXPECT_EQ(clock->pendingCount(), 0);
}

TEST_F(MenuExploreButtonTest, ATabletShowsSevenThumbnailsOnceAndDoesNotRotate) {
  platform::ui::DeviceScreen tablet;
  tablet.padIdiom = true;
  // Set before the button is built, because the number of thumbnails is checked right after
  // construction.
  platform::ui::DeviceScreen::setMain(tablet);
  QXMenuExploreButton button(QRectF(0, 0, 1024, 160));
  ASSERT_EQ(button.imageArray().size(), 7u);

  button.updateFeedImagesForLoad();
  EXPECT_EQ(clock->pendingCount(), 0);
}

TEST_F(MenuExploreButtonTest, APhoneLaysOutFourEqualThumbnailsBelowTheTitle) {
  QXMenuExploreButton button(QRectF(0, 0, 320, 140));
  button.layoutSubviews();
  // Five gaps of 8 take 40 of the 320 points, leaving 70 for each thumbnail. They start at 8, 86,
  // 164 and 242, and the last ends at 312.
  const double side = (320 - 40) / 4.0;
  for (size_t k = 0; k < 4; ++k) {
    const QRectF frame = button.imageArray()[k]->frame();
    EXPECT_DOUBLE_EQ(frame.width(), side);
    EXPECT_DOUBLE_EQ(frame.x(), 8 + k * (side + 8));
    EXPECT_GT(frame.y(), button.exploreLabel().frame().bottom());
  }
}

}  // namespace
