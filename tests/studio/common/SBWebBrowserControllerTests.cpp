/*
 * Checks a web browser screen inside a window and navigation stack, using pages the tests write
 * into a temporary home directory. The fixture shows a navigation controller with a plain root,
 * and a test starts a load by giving the browser a URL and pushing it. Loading goes on after the
 * push returns, so the driver waits on conditions and taps visible texts in between. Results are
 * read from the toolbar buttons, the web view and whichever controller is presented on top.
 */
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBWebBrowserController.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
class SBWebBrowserControllerTest : public testsupport::TemporaryHomeTest {
 protected:
  // The declaration order matters, because members are initialised in it: navigation is built from
  // root, and driver takes a reference to the window.
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
  std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(root);
  std::shared_ptr<SBWebBrowserController> browser = SBWebBrowserController::create();
  TestDriver driver{*window};

  void SetUp() override {
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }
  QString writePage(const QString& name, const QString& body) {
    QFile file(home.path() + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The title is the file name, so a test can tell pages apart by pageTitle(). The body goes in
    // unescaped, which lets it carry a link.
    file.write(("<html><head><title>" + name + "</title></head><body>" + body + "</body></html>").toUtf8());
    return QUrl::fromLocalFile(file.fileName()).toString();
  }
  bool waitUntilLoaded() {
    // Asking for the button as well as the view waits until the controller has reacted to the end
    // of the load too.
    return driver.waitFor(
        [&] { return !browser->webBrowserView()->isLoading() && browser->reloadButton().isEnabled(); });
  }
  // A null pointer and any other kind of controller both cast to null, so either counts as no
  // alert.
  bool alertShown() const { return dynamic_cast<AlertController*>(window->topPresentedViewController()) != nullptr; }
};
}  // namespace

TEST_F(SBWebBrowserControllerTest, ToolbarStatesFollowLoadingAndHistory) {
  // Written first because the first page needs its URL for the link.
  const QString second = writePage("second.html", "<p>Second page</p>");
  browser->setUrlString(writePage("first.html", "<p>Hello</p><a href=\"" + second + "\">Next page</a>"));
  navigation->pushViewController(browser, false);
  EXPECT_FALSE(navigation->isToolbarHidden());
  using Item = platform::ui::BarButtonItem;
  // A null entry stands for a flexible space, which has no accessor to compare with and is checked
  // by its system item instead.
  const std::vector<const Item*> expectedItems{&browser->backButton(), nullptr, &browser->nextButton(), nullptr,
                                               &browser->reloadButton()};
  ASSERT_EQ(browser->toolbarItems().size(), expectedItems.size()) << "back, space, forward, space, reload";
  for (size_t i = 0; i < expectedItems.size(); ++i) {
    if (expectedItems[i])
      EXPECT_EQ(browser->toolbarItems()[i].get(), expectedItems[i]) << i;
    else
      EXPECT_EQ(browser->toolbarItems()[i]->systemItem(), Item::SystemItem::FlexibleSpace) << i;
  }
  EXPECT_FALSE(browser->reloadButton().isEnabled());  // loading
  ASSERT_TRUE(waitUntilLoaded());
  EXPECT_EQ(browser->webBrowserView()->pageTitle(), "first.html");
  EXPECT_FALSE(browser->backButton().isEnabled());
  EXPECT_FALSE(browser->nextButton().isEnabled());

  ASSERT_TRUE(driver.tap("Next page"));
  // Waits for the new text rather than for the end of loading: just after the tap the first page
  // may still count as loaded, and waitUntilLoaded() could return too early.
  ASSERT_TRUE(driver.waitFor([&] { return browser->webBrowserView()->plainText() == "Second page"; }));
  EXPECT_TRUE(browser->backButton().isEnabled());
  EXPECT_FALSE(browser->nextButton().isEnabled());

  ASSERT_TRUE(driver.tap("Go Back"));
  ASSERT_TRUE(driver.waitFor([&] { return browser->webBrowserView()->pageTitle() == "first.html"; }));
  ASSERT_TRUE(waitUntilLoaded());
  EXPECT_FALSE(browser->backButton().isEnabled());
  EXPECT_TRUE(browser->nextButton().isEnabled());
  EXPECT_FALSE(alertShown());

  // Covered by another screen and back: the page loads again and the toolbar follows it.
  navigation->pushViewController(std::make_shared<ViewController>(), false);
  navigation->popViewController(false);
  // A disabled reload button right after the pop shows that a new load has begun.
  EXPECT_FALSE(browser->reloadButton().isEnabled());
  ASSERT_TRUE(waitUntilLoaded());
}

TEST_F(SBWebBrowserControllerTest, AFailureBeforeAnythingArrivedAlertsAndLeavesReloadOn) {
  browser->setUrlString(QUrl::fromLocalFile(home.path() + "/missing.html").toString());
  navigation->pushViewController(browser, false);
  ASSERT_TRUE(driver.waitFor([&] { return alertShown(); }));
  EXPECT_TRUE(browser->reloadButton().isEnabled());
  ASSERT_NE(driver.find("Please try again later"), nullptr);
  ASSERT_TRUE(driver.tap("OK"));
  EXPECT_FALSE(alertShown());
}

TEST_F(SBWebBrowserControllerTest, CancelledLoadsAreSilent) {
  browser->setUrlString(QStringLiteral("http://127.0.0.1:9/slow"));
  navigation->pushViewController(browser, false);
  browser->webBrowserView()->load(QUrl(writePage("replacement.html", "<p>Replacement</p>")));  // cancels the first
  ASSERT_TRUE(waitUntilLoaded());
  browser->webBrowserView()->load(QUrl(QStringLiteral("http://127.0.0.1:9/again")));
  navigation->popViewController(false);  // closing during a load
  // The condition never holds, so this just gives a late alert 0.2 seconds to appear. The result
  // is false by design and is ignored.
  driver.waitFor([] { return false; }, 0.2);
  EXPECT_FALSE(alertShown());
}

TEST_F(SBWebBrowserControllerTest, OnlyAPresentedScreenHasAnOKThatClosesItsWholeStack) {
  navigation->pushViewController(browser, false);
  EXPECT_EQ(browser->navigationItem().rightBarButtonItem(), nullptr);
  navigation->popViewController(false);

  auto presented = SBWebBrowserController::create();
  presented->setShowDismissButton(true);
  // The browser is the root of its own stack here, so OK has to dismiss the stack as a whole;
  // there is nothing below to pop to.
  auto stack = std::make_shared<NavigationController>(presented);
  root->present(stack, false);
  // Covering the browser and coming back shows that the button is still there when the screen
  // appears again.
  stack->pushViewController(std::make_shared<ViewController>(), false);
  stack->popViewController(false);
  ASSERT_NE(presented->navigationItem().rightBarButtonItem(), nullptr);
  ASSERT_TRUE(driver.tap("OK"));
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
}
