// The featured-posts strip in a host's container, as a host adds it: its layout at
// the sizes that matter, its pictures, its look on light and dark hosts, and a tap.
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/root/SBSonbrixDialog.h"
#include "SonbrixKit/root/SBSonbrixFeedButton.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

struct HostDelegate : SBSonbrixFeedButtonDelegate {
  void feedPresented() override { ++presented; }
  int presented = 0;
};

class FeaturedStripTest : public testsupport::TemporaryHomeTest {
 protected:
  FeaturedStripTest() {
    // The window shows the host before a container or strip is added, since a strip draws pictures
    // only once its host is on screen.
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    host->view().addSubview(container);
  }
  // The container gets its size before the strip is added, as the strip's view fills it. The
  // delegate is held weakly, so the caller has to keep it alive to hear of a tap.
  std::shared_ptr<SBSonbrixFeedButton> add(double height, std::weak_ptr<SBSonbrixFeedButtonDelegate> delegate = {}) {
    container->setFrame({0, 100, 375, height});
    auto strip = SBSonbrixFeedButton::addFeedButton(*host, container, std::move(delegate));
    strip->setDialog(&dialog);
    return strip;
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::ViewController> host = std::make_shared<platform::ui::ViewController>();
  std::shared_ptr<platform::ui::View> container = std::make_shared<platform::ui::View>();
  // Each session the dialog asks for is a new one over an empty registry.
  SBSonbrixDialog dialog{[] { return SBSessionModel::create(std::make_shared<SBRegistry>()); }, {}};
};

TEST_F(FeaturedStripTest, BelowOneHundredFortyPointsTheViewMoreBandShrinksAway) {
  // The two heights sit on either side of the threshold: one point less hides the label and the
  // separator and cuts the bottom band from 30 to 5.
  const struct {
    double height;
    bool viewMoreShown;
    double bottomHeight;
  } sizes[] = {{139, false, 5}, {140, true, 30}};
  for (const auto& size : sizes) {
    const auto strip = add(size.height);
    EXPECT_EQ(strip->view().frame().size(), QSizeF(375, size.height));
    EXPECT_EQ(!strip->viewMoreLabel().isHidden(), size.viewMoreShown) << size.height;
    EXPECT_EQ(!strip->bottomSeperator().isHidden(), size.viewMoreShown) << size.height;
    EXPECT_EQ(strip->bottomHeight(), size.bottomHeight) << size.height;
    // Both the view and the child controller have to go, or the next size would add a second strip
    // to the same container.
    strip->view().removeFromSuperview();
    strip->removeFromParentViewController();
  }
}

TEST_F(FeaturedStripTest, PicturesAreSquaresOneWholePointShorterThanTheRowAndComeOnceShown) {
  const auto strip = add(172.6);
  // The fractional height is deliberate: 172.6 leaves 100.6 for the row, and dropping the fraction
  // and one more point gives squares of 99.
  ASSERT_NEAR(strip->featuredPosts().bounds().height(), 100.6, 1e-9);
  EXPECT_EQ(strip->featuredPosts().layout().itemSize, QSizeF(99, 99));
  EXPECT_EQ(strip->featuredPosts().numberOfItems(0), 32);
  EXPECT_EQ(strip->images().first(), "FeedImage1.jpg");
  // Eight pictures repeat over the 32 items, so index 8 starts again with the first and the last
  // item shows the eighth.
  EXPECT_EQ(strip->images().at(8), "FeedImage1.jpg");
  EXPECT_EQ(strip->images().last(), "FeedImage8.jpg");

  // Added to a host that is not on screen yet, the strip shows no pictures until it is.
  auto hidden = std::make_shared<platform::ui::ViewController>();
  auto box = std::make_shared<platform::ui::View>(QRectF(0, 0, 300, 150));
  hidden->view().addSubview(box);
  const auto waiting = SBSonbrixFeedButton::addFeedButton(*hidden, box);
  EXPECT_FALSE(waiting->showing());
  EXPECT_EQ(waiting->featuredPosts().numberOfItems(0), 0);
}

TEST_F(FeaturedStripTest, ALightTintGivesWhiteTextsAndIconsAndTheDefaultDarkOnes) {
  const auto strip = add(150);
  EXPECT_EQ(strip->featurePostLabel().textColor(), QColor(Qt::black));
  const QImage darkStar = strip->starIconView().image();
  // Both colours are set on a strip that is already on screen. The checks come after a full
  // disappearance and return, so they hold whichever of the two steps applies the colours.
  strip->setThemeTintColor(1);
  strip->setThemeColor(Qt::black);
  // The host's screen is covered and shown again.
  for (bool appearing : {false, true}) {
    strip->beginAppearanceTransition(appearing, false);
    strip->endAppearanceTransition();
  }
  EXPECT_EQ(strip->featurePostLabel().textColor(), QColor(Qt::white));
  EXPECT_EQ(strip->viewMoreLabel().textColor(), QColor(Qt::white));
  // A null image would differ from the dark star as well, so it is ruled out before the
  // comparison.
  ASSERT_FALSE(strip->starIconView().image().isNull());
  EXPECT_NE(strip->starIconView().image(), darkStar);
  EXPECT_EQ(container->backgroundColor().alpha(), 0);
}

TEST_F(FeaturedStripTest, ATapTellsTheHostAndOpensTheFeedWithOrWithoutADelegate) {
  auto delegate = std::make_shared<HostDelegate>();
  const auto strip = add(150, delegate);
  platform::ui::TestDriver driver(*window);
  ASSERT_TRUE(driver.tap(strip->featurePostLabel()));
  EXPECT_EQ(delegate->presented, 1);
  // The delegate has heard by the time the tap returns, while the feed may come up later and is
  // waited for.
  EXPECT_TRUE(testsupport::runLoopUntil(
      [&] { return dynamic_cast<SBSonbrixTabBarController*>(host->presentedViewController()) != nullptr; }));
  // The first feed has to be gone before the second tap, or the last wait would be met by it.
  host->dismiss(false);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return host->presentedViewController() == nullptr; }));

  // This drops the only owner, so the strip's weak pointer expires and the next tap has nobody to
  // tell.
  delegate.reset();
  ASSERT_TRUE(driver.tap(strip->featurePostLabel()));
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return host->presentedViewController() != nullptr; }));
}

}  // namespace
