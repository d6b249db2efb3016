/*
 * Checks the view model behind a profile page: when it fetches the profile, how its three tabs
 * page and switch, and what its action button offers. Answers are set on a recording provider, a
 * page is driven through next(), refresh(), fullProfileRefresh() and changedToMode(), and the
 * tests count the requests each call caused. The profile comes first and the active tab's posts
 * after it, so the counts show which half a call touched. The session is shared with the page,
 * which follows sign-in and logout while it exists.
 */
#include "SonbrixKit/people/SBProfileViewModel.h"

#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBProfileActionButtonStyling.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBProfileFeedModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "tests/SonbrixKit/people/ProfileTest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using Kind = SBProfileActionButtonStyling::Kind;

class SBProfileViewModelTest : public ProfileTest {
 protected:
  // Keeps the last styling that arrives during run(), so a first value that is replaced at once
  // does not count. A stream that sends nothing reads as settings.
  Kind buttonKind(const std::shared_ptr<SBProfileViewModel>& page) {
    std::optional<Kind> kind;
    auto seen = page->actionButtonType().subscribeNext(
        [&](const QVariant& styling) { kind = styling.value<SBProfileActionButtonStyling>().kind(); });
    run();
    seen.dispose();
    return kind.value_or(Kind::settings);
  }
};

TEST_F(SBProfileViewModelTest, TheOwnPageOfAViewerWithoutAnAccountLoadsNothingWhileOtherPagesShowInFull) {
  const auto own = ownPage();
  EXPECT_FALSE(own->shouldShowProfilePage());
  // Without an account the own page still completes, so a list waiting for the load can finish,
  // and it does so without sending a request. The same page object changes its answer after the
  // sign-in below.
  EXPECT_TRUE(record(own->next()).completed());
  EXPECT_TRUE(record(own->refresh()).completed());
  EXPECT_EQ(provider->requestCount(), 0);

  const auto other = pageOf("bea");
  EXPECT_TRUE(other->shouldShowProfilePage());
  signInRegistered();
  EXPECT_TRUE(own->shouldShowProfilePage()) << "signing in shows the own page";
}

// The requests add up call by call. The first next() asks for the profile and the posts (1 and 1),
// the second for the posts alone (1 and 2), fullProfileRefresh() for the profile alone (2 and 2),
// and refresh() for the profile again (3).
TEST_F(SBProfileViewModelTest, TheFirstPageFetchesTheProfileThenPagesOnlyTheActiveTabUntilAFullRefresh) {
  answerProfile("bea", {{"username", "bea"}, {"followersCount", 12345}, {"followingCount", 0}});
  provider->answer("GET", "profile/bea/posts", ProviderAnswer::json(postsPage({"p1", "p2"}, "7")));
  const auto page = pageOf("bea");
  ASSERT_EQ(page->feedPostsViewModels().size(), 3u);

  const auto first = record(page->next());
  ASSERT_TRUE(first.completed());
  EXPECT_EQ(first.values().front().toList().size(), 2);
  EXPECT_EQ(requestsTo("profiles/bea"), 1);
  EXPECT_TRUE(page->fetchedProfile());
  EXPECT_EQ(page->followersCountText().string(), "12345");
  // A count of zero was sent and is shown as "0", unlike the missing collaborators count below,
  // which leaves the text empty.
  EXPECT_EQ(page->followingCountText().string(), "0");
  EXPECT_TRUE(page->collaboratorsCountText().isEmpty()) << "a count the service did not send shows nothing";
  EXPECT_TRUE(page->hasMore());

  record(page->next());
  EXPECT_EQ(requestsTo("profiles/bea"), 1) << "later pages only page the tab";
  EXPECT_EQ(requestsTo("profile/bea/posts"), 2);

  EXPECT_TRUE(record(page->fullProfileRefresh()).completed());
  EXPECT_EQ(requestsTo("profiles/bea"), 2);
  EXPECT_EQ(requestsTo("profile/bea/posts"), 2) << "a full refresh does not reload the posts";

  answerProfile("bea", {{"username", "bea"}, {"followersCount", 12346}, {"followingCount", 0}});
  EXPECT_TRUE(record(page->refresh()).completed());
  EXPECT_EQ(requestsTo("profiles/bea"), 3) << "pulling to refresh fetches the profile again";
  EXPECT_EQ(page->followersCountText().string(), "12346");
}

// The posts are asked for after the profile has arrived, so a failed profile ends next() with its
// error and no posts request. fetchedProfile() stays false, and that makes the following next()
// start with the profile again: two profile requests in the end, one for posts.
TEST_F(SBProfileViewModelTest, AFailedFetchEndsThePageAndTheNextPageFetchesAgain) {
  provider->answer("GET", "profiles/bea",
                   ProviderAnswer::error(platform::foundation::Error::make("com.sonbrix", 3, "down")));
  provider->answer("GET", "profile/bea/posts", ProviderAnswer::json(postsPage({"p1"})));
  const auto page = pageOf("bea");
  EXPECT_TRUE(record(page->next()).error());
  EXPECT_EQ(requestsTo("profile/bea/posts"), 0);
  EXPECT_FALSE(page->fetchedProfile());

  answerProfile("bea", {{"username", "bea"}});
  EXPECT_TRUE(record(page->next()).completed());
  EXPECT_EQ(requestsTo("profiles/bea"), 2);
  EXPECT_EQ(requestsTo("profile/bea/posts"), 1);
}

TEST_F(SBProfileViewModelTest, SwitchingTabsAsksTheListToReloadAndATabPastTheEndIsIgnored) {
  const auto page = pageOf("bea");
  const auto refreshes = std::make_shared<int>(0);
  auto watching = page->shouldRefresh().subscribeNext([refreshes](const QVariant&) { ++*refreshes; });
  page->changedToMode(1);
  EXPECT_EQ(*refreshes, 1);
  EXPECT_EQ(page->currentMode(), 1);
  EXPECT_EQ(page->activeFeedPostViewModel(), page->feedPostsViewModels()[1]);

  // With three tabs the valid modes are 0 to 2, so 3 is the first one past the end. An ignored
  // mode must not ask for a reload either, which is why the count is still 1 after the loop.
  for (const qint64 outside : {qint64(3), qint64(-1), qint64(99)}) {
    page->changedToMode(outside);
    EXPECT_EQ(page->currentMode(), 1) << outside;
  }
  EXPECT_EQ(*refreshes, 1);
  watching.dispose();
}

TEST_F(SBProfileViewModelTest, TheAppsTabRequestSelectsTheLastTabAndANewAccountGetsNewTabs) {
  signInRegistered("me");
  const auto own = ownPage();
  // This is a copy of the list, so it still holds the first account's tabs when they are compared
  // with the new ones after the change of account.
  const auto firstTabs = own->feedPostsViewModels();
  // The request is used up as it is served: the last tab, index 2, is selected and the flag reads
  // false again, so it cannot pull the viewer back to that tab later.
  own->setShowCurrentAppTab(true);
  EXPECT_EQ(own->currentMode(), 2);
  EXPECT_EQ(own->activeFeedPostViewModel(), firstTabs.back());
  EXPECT_FALSE(own->showCurrentAppTab());

  session->logout();
  run();
  signInRegistered("you");
  ASSERT_EQ(own->feedPostsViewModels().size(), 3u);
  EXPECT_NE(own->feedPostsViewModels().front(), firstTabs.front()) << "the tabs were made anew for the account";
}

TEST_F(SBProfileViewModelTest, TheButtonIsSettingsOnTheOwnPageAndTurnsToFollowingAsSoonAsAFollowIsSent) {
  signInRegistered("me");
  EXPECT_EQ(buttonKind(ownPage()), Kind::settings);

  const auto page = pageOf("bea");
  EXPECT_EQ(buttonKind(page), Kind::follow);
  // The follow is left without an answer, so a button that waited for the service would still say
  // follow at the check below. The subscription overwrites styling with each value sent, and the
  // check reads the latest one.
  provider->answer("POST", "profiles/follow", ProviderAnswer::never());
  std::optional<SBProfileActionButtonStyling> styling;
  auto seen = page->actionButtonType().subscribeNext(
      [&](const QVariant& value) { styling = value.value<SBProfileActionButtonStyling>(); });
  run();
  record(styling->actionCommand->execute());
  EXPECT_EQ(styling->kind(), Kind::following) << "before the service answers";
  seen.dispose();
}

using SBProfileModelTest = SBProfileViewModelTest;

// The fixture's alias gives these checks a suite name of their own, with the same setup. The last
// tab takes its name from the running application, so the expected list asks Qt for it too.
TEST_F(SBProfileModelTest, TheSignedInUsersOwnModelIsTheCurrentUsersWithTabsNamedAllCollabAndTheApp) {
  signInRegistered("me");
  const auto own = SBProfileModel::forUser(std::make_shared<SBUserModel>(sessionModel, "me", false), sessionModel);
  EXPECT_TRUE(own->currentUserModel());
  const auto other = SBProfileModel::forUser(std::make_shared<SBUserModel>(sessionModel, "bea", false), sessionModel);
  EXPECT_FALSE(other->currentUserModel());
  QStringList names;
  for (const auto& feed : other->feedModels()) names << feed->name();
  EXPECT_EQ(names, (QStringList{"All", "Collab", QCoreApplication::applicationName()}));
}

}  // namespace
}  // namespace sonbrixtest
