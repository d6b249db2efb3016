/*
 * Puts a real user profile page into a window over canned service answers and checks its empty
 * notice, bar buttons, playlist tip and refresh after a save. The fixture signs in and prepares
 * the answers; its helper builds model, view model and page, then turns the run loop until the
 * posts are listed. Within a test the pages share one window, provider and settings, so what one
 * page stores in the settings is seen by the next.
 */
#include "SonbrixKit/people/SBUserProfileViewController.h"

#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/people/ProfileTest.h"
#include "tests/support/RunLoop.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class SBUserProfileViewControllerTest : public ProfileTest {
 protected:
  SBUserProfileViewControllerTest() {
    window->makeKeyAndVisible();
    signInRegistered();
    // Both post routes get the same two posts, so the page lists two whichever route it asks;
    // show() counts on that number.
    for (const char* id : {"me", "bea"}) {
      provider->answer(
          "GET", QStringLiteral("profiles/%1").arg(id),
          ProviderAnswer::json(
              QStringLiteral(R"({"profileID": "%1", "email": "%1@example.com", "postsCount": 2})").arg(id).toUtf8()));
      provider->answer("GET", QStringLiteral("profile/%1/posts").arg(id),
                       ProviderAnswer::json(postsPage({"p1", "p2"})));
      provider->answer("GET", QStringLiteral("profile/%1/posts/app").arg(id),
                       ProviderAnswer::json(postsPage({"p1", "p2"})));
    }
  }
  // Takes the page off the window while the window and the base fixture's members still exist.
  ~SBUserProfileViewControllerTest() override { window->setRootViewController(nullptr); }
  // With profileTab set the model comes from the session and id goes unused.
  std::shared_ptr<SBUserProfileViewController> show(const QString& id, bool profileTab = false) {
    auto model = profileTab
                     ? SBProfileModel::forCurrentUser(sessionModel)
                     : SBProfileModel::forUser(std::make_shared<SBUserModel>(sessionModel, id, false), sessionModel);
    auto viewModel = SBProfileViewModel::create(std::move(model), manager);
    viewModel->setIsProfilePageDisplay(profileTab);
    auto page = SBUserProfileViewController::create(viewModel);
    page->setIsMainProfilePage(profileTab);
    root->setViewControllers({page}, false);
    window->setRootViewController(root);
    // Ends at exactly two items, the size of the canned pages. ASSERT needs a function returning
    // void, so this is an EXPECT, and after a failed wait the caller still gets the page.
    EXPECT_TRUE(testsupport::runLoopUntil([&] {
      run();
      window->layoutIfNeeded();
      return page->collectionView().numberOfItems(0) == 2;
    }));
    return page;
  }
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
};

// With the service away, the own page says it has no items below its header and over
// none of it: not over the prompts of the rows the header has not placed.
TEST_F(SBUserProfileViewControllerTest, WithTheServiceAwayTheEmptyNoticeCoversNoPartOfTheHeader) {
  // Set before the page exists, so its first fetch already fails. The page is built by hand
  // because show() waits for two posts, not for the notice.
  provider->answer("GET", "profiles/me", ProviderAnswer::error(SBError::serverError()));
  auto viewModel = SBProfileViewModel::create(SBProfileModel::forCurrentUser(sessionModel), manager);
  viewModel->setIsProfilePageDisplay(true);
  auto page = SBUserProfileViewController::create(viewModel);
  page->setIsMainProfilePage(true);
  root->setViewControllers({page}, false);
  window->setRootViewController(root);
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    run();
    window->layoutIfNeeded();
    return page->infoItemLabel().alpha() == 1;
  })) << "the empty notice";
  auto* header = page->collectionView().headerForSection(0);
  ASSERT_TRUE(header);
  // Notice and header parts are brought into the page view's coordinates to be comparable.
  // Rectangles that merely share an edge do not intersect, so a notice starting where the header
  // ends passes.
  const QRectF notice = page->infoItemLabel().convertRect(page->infoItemLabel().bounds(), &page->view());
  for (const auto& part : header->subviews()) {
    if (part->isHidden()) continue;
    const QRectF shown = part->convertRect(part->bounds(), &page->view());
    EXPECT_FALSE(shown.intersects(notice)) << "a part of the header at " << shown.top() << " to " << shown.bottom();
  }
}

TEST_F(SBUserProfileViewControllerTest, OnlyTheProfileTabOffersTheRadioAndOnlyOtherUsersPagesMoreOptions) {
  // A missing item reads as an empty string, which equals the "" expected below.
  const auto label = [](const std::shared_ptr<platform::ui::BarButtonItem>& item) {
    return item ? item->accessibilityLabel() : QString();
  };
  const auto other = show("bea");
  EXPECT_EQ(label(other->navigationItem().rightBarButtonItem()), "More Options");
  EXPECT_EQ(label(other->navigationItem().leftBarButtonItem()), "");
  const auto ownFromElsewhere = show("me");
  EXPECT_FALSE(ownFromElsewhere->navigationItem().rightBarButtonItem());
  const auto tab = show("me", true);
  EXPECT_EQ(label(tab->navigationItem().leftBarButtonItem()), "Radio");
  settings->setDisplayStreaming(false);
  EXPECT_FALSE(show("me", true)->navigationItem().leftBarButtonItem()) << "no radio without streaming";
}

// The order matters: the tab comes first to prove it does not use up the one showing. The last
// page is a new object, so what silences it is stored outside the page.
TEST_F(SBUserProfileViewControllerTest, ThePlaylistTipShowsOnceOnAnotherUsersPageAndNeverOnTheProfileTab) {
  const auto tab = show("me", true);
  EXPECT_FALSE(tab->popTip());
  EXPECT_FALSE(settings->didShowStreamPlaylistViewOnboard());

  const auto other = show("bea");
  ASSERT_TRUE(other->popTip()) << "the first other page that loads points at Listen Now";
  EXPECT_EQ(other->popTip()->text(), "Playlist");
  EXPECT_TRUE(settings->didShowStreamPlaylistViewOnboard());
  other->adapterDidScroll(*other->adapter());
  EXPECT_FALSE(other->popTip()) << "scrolling hides it";
  EXPECT_FALSE(show("bea")->popTip()) << "once in the app's life";
}

TEST_F(SBUserProfileViewControllerTest, ASavedProfileRefreshesTheTabsHeaderWithoutReloadingThePosts) {
  const auto tab = show("me", true);
  tab->viewWillAppear(false);
  // Counted after the page has loaded and appeared, so the comparisons measure what the
  // notification causes.
  const int fetches = requestsTo("profiles/me");
  const int pages = requestsTo("profile/me/posts/app");
  platform::foundation::NotificationCenter::defaultCenter().post(
      SBUserProfileViewController::profileUpdateNotification);
  // Waiting for loading to end as well gives a posts request started by the refresh time to reach
  // the count checked next.
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    run();
    return requestsTo("profiles/me") == fetches + 1 && !tab->adapter()->loadingItem();
  }));
  EXPECT_EQ(requestsTo("profile/me/posts/app"), pages);

  const auto other = show("bea");
  other->viewWillAppear(false);
  platform::foundation::NotificationCenter::defaultCenter().post(
      SBUserProfileViewController::profileUpdateNotification);
  run();
  // The one request is from show(). The tab's page is still alive, but its fetches go to
  // profiles/me.
  EXPECT_EQ(requestsTo("profiles/bea"), 1) << "only the Profile tab follows saves";
}

}  // namespace
}  // namespace sonbrixtest
