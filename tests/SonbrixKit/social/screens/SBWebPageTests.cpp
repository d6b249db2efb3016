/*
 * Runs the web page screen and the store page as the view manager shows them, with pages served by
 * a local HTTP server. An address or a post is wrapped in a feature model, then in a view model,
 * and the manager turns that into a screen that is presented, pushed or run as an action. The
 * tests follow the toolbar through the page history, refuse addresses that are not web pages, stop
 * a load when its screen is left, and check that a store action lasts as long as its sheet. Two
 * plain tests cover the delegate's lifetime and the browser's layout without a manager.
 */
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostAppLinks.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/screens/SBStoreKitModel.h"
#include "SonbrixKit/social/screens/SBStoreKitViewModel.h"
#include "SonbrixKit/social/screens/SBWebBrowserView.h"
#include "SonbrixKit/social/screens/SBWebContentModel.h"
#include "SonbrixKit/social/screens/SBWebContentViewModel.h"
#include "SonbrixKit/social/screens/SBWebViewController.h"
#include "platform/ui/controllers/StoreProductViewController.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/SonbrixKit/social/screens/KitScreenTest.h"
#include "tests/support/LocalHttpServer.h"

namespace sonbrixtest {
namespace {

using platform::ui::TestDriver;

class WebPageTest : public KitScreenTest {
 protected:
  // The title given here is what the screen shows: the first test expects "Help" even though the
  // served page calls itself "One".
  std::shared_ptr<SBWebContentViewModel> pageAt(const QUrl& url) {
    const QVariantMap page{{"url", url}, {"title", "Help"}};
    return std::make_shared<SBWebContentViewModel>(
        SBFeatureModels::make(SBFeatureModels::Kind::WebContent, sessionModel, page), manager);
  }
  // Calls the fixture's run before each check, so that work queued there moves on while the driver
  // waits for the page.
  bool waitFor(const std::function<bool()>& condition) {
    return TestDriver(*window).waitFor([&] {
      run();
      return condition();
    });
  }

  testsupport::LocalHttpServer server;
};

TEST_F(WebPageTest, TheToolbarFollowsTheHistoryOfAPresentedPage) {
  server.serve("/one", "<html><title>One</title><body><a href=\"/two\">Go on</a></body></html>");
  server.serve("/two", "<html><title>Two</title><body>Second</body></html>");
  manager->presentViewModel(pageAt(server.url("/one")));
  settle();
  auto* page = topScreen<SBWebViewController>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "Help");
  EXPECT_TRUE(page->navigationItem().leftBarButtonItem());
  SBWebBrowserView& browser = page->browserView();
  // The reload button is disabled during a load, so its being enabled marks the end of the first
  // one. With a single page in the history there is nowhere to go back or forward to.
  ASSERT_TRUE(waitFor([&] { return browser.reloadButton().isEnabled(); }));
  EXPECT_FALSE(browser.backButton().isEnabled());
  EXPECT_FALSE(browser.nextButton().isEnabled());

  ASSERT_TRUE(TestDriver(*window).tap("Go on"));
  // Checked straight after the tap, while the second page is still loading.
  EXPECT_FALSE(browser.reloadButton().isEnabled());
  ASSERT_TRUE(waitFor([&] { return browser.backButton().isEnabled(); }));
  EXPECT_EQ(browser.webBrowserView().pageTitle(), "Two");

  // Going back returns to the first of two history entries, so forward becomes possible and back
  // no longer is.
  browser.backButton().trigger();
  ASSERT_TRUE(waitFor([&] { return browser.nextButton().isEnabled(); }));
  EXPECT_EQ(browser.webBrowserView().pageTitle(), "One");
  EXPECT_FALSE(browser.backButton().isEnabled());
}

TEST_F(WebPageTest, OnlyWebAddressesAreOpened) {
  // The last address has an accepted scheme but no host, which shows that looking at the scheme
  // alone is not enough.
  for (const QString address : {"file:///etc/hosts", "javascript:alert(1)", "vocalynesb://open?id=1", "https:///x"}) {
    SCOPED_TRACE(address.toStdString());
    manager->presentViewModel(pageAt(QUrl(address)));
    settle();
    auto* page = topScreen<SBWebViewController>();
    ASSERT_TRUE(page);
    // The screen is still presented, but its browser has been given no address; the user sees the
    // alert over an empty page.
    EXPECT_TRUE(page->browserView().webBrowserView().url().isEmpty());
    auto* refused = alertOver(*page);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title(), "Cannot open link");
    EXPECT_EQ(refused->message(), "Please try again later");
    manager->dismissAll();
    settle();
    // dismissAll leaves a manager with no levels, so the next address needs a new one over the
    // same root.
    manager = std::make_shared<SBViewManager>(root, false);
  }
}

TEST_F(WebPageTest, APushedPageHasNoCloseButtonAndLeavingStopsItsLoad) {
  server.serve("/slow", testsupport::LocalHttpServer::Response(200, "<html>late</html>",
                                                               testsupport::LocalHttpServer::Length::Announced, 30));
  manager->pushViewModel(pageAt(server.url("/slow")));
  settle();
  auto* page = topScreen<SBWebViewController>();
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->navigationItem().leftBarButtonItem());
  // The rest of the test means something only if the load is still running when the screen is
  // popped, hence an assertion.
  ASSERT_TRUE(page->browserView().webBrowserView().isLoading());

  // Holding the popped screen keeps the raw page pointer valid for the last check.
  const auto left = root->popViewController(false);
  settle();
  EXPECT_FALSE(page->browserView().webBrowserView().isLoading());
}

struct DoneRecorder : SBWebViewControllerDelegate {
  void sbWebViewControllerDidPressDone(SBWebViewController&) override { ++presses; }
  int presses = 0;
};

TEST(WebPageDelegate, IsNotKeptAlive) {
  auto page = SBWebViewController::create(nullptr);
  auto delegate = std::make_shared<DoneRecorder>();
  page->setWebDelegate(delegate);
  // The view is loaded first, and the bar button is read from the navigation item after that.
  page->view();
  page->navigationItem().leftBarButtonItem()->trigger();
  EXPECT_EQ(delegate->presses, 1);

  // The weak pointer expires as soon as the test lets go, which proves the page holds no strong
  // reference. Pressing done afterwards must cope with the missing delegate.
  const std::weak_ptr<DoneRecorder> gone = delegate;
  delegate.reset();
  EXPECT_TRUE(gone.expired());
  page->didPressDone();
}

TEST(WebBrowserView, TheToolbarSitsBelowThePageAndShrinksInLandscape) {
  struct Case {
    QSizeF size;
    QRectF toolbar;
  };
  // In portrait the bar is 44 high and starts at 480 - 44 = 436; in landscape it is 32 high and
  // starts at 320 - 32 = 288. The page fills everything above it.
  for (const Case& each : {Case{{320, 480}, {0, 436, 320, 44}}, Case{{480, 320}, {0, 288, 480, 32}}}) {
    SBWebBrowserView browser(QRectF(QPointF(), each.size));
    browser.layoutSubviews();
    EXPECT_EQ(browser.toolbar().frame(), each.toolbar);
    EXPECT_EQ(browser.webBrowserView().frame(), QRectF(0, 0, each.size.width(), each.toolbar.y()));
  }
}

class StorePageTest : public KitScreenTest {
 protected:
  // The cast is not checked at run time, so it relies on the Store kind yielding an
  // SBStoreKitModel.
  std::shared_ptr<SBStoreKitViewModel> storeOf(std::optional<qint64> appId) {
    auto mediaPost = post("p1", "owner-1");
    mediaPost->appLinks = std::make_shared<SBMediaPostAppLinks>();
    mediaPost->appLinks->itunesAppId = appId;
    auto model = std::static_pointer_cast<SBStoreKitModel>(
        SBFeatureModels::make(SBFeatureModels::Kind::Store, sessionModel, QVariant::fromValue(mediaPost)));
    return std::make_shared<SBStoreKitViewModel>(model, manager);
  }
};

TEST_F(StorePageTest, AnAppWithoutAStoreIdShowsNothing) {
  const auto action = record(manager->action(storeOf(std::nullopt), {}));
  settle();
  // Without an id there is nothing to show, yet the action must still complete, or whoever runs it
  // would wait for good.
  EXPECT_TRUE(action.completed());
  EXPECT_TRUE(action.values().isEmpty());
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(StorePageTest, TheStorePageClosesAndEndsTheActionWhenDone) {
  const auto action = record(manager->action(storeOf(284910350), {}));
  settle();
  auto* sheet = dynamic_cast<platform::ui::StoreProductViewController*>(root->presentedViewController());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->itemIdentifier(), "284910350");
  // The action stays open while the sheet is up; Done then gives one value, completes it and takes
  // the sheet away.
  EXPECT_FALSE(action.completed());

  ASSERT_TRUE(TestDriver(*window).tap("Done"));
  settle();
  EXPECT_TRUE(action.completed());
  EXPECT_EQ(action.values().size(), 1);
  EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
}  // namespace sonbrixtest
