/*
 * Exercises links into apps from the moment a post or its app links yield an SBOpenModel to the
 * moment the link is opened or replaced. A link into the own app ends the session flow with an
 * SBAppLink as its result, while a link to another app goes out through the fixture and shows up
 * in opened. When that outside app cannot be opened, the fallback action runs instead, first as a
 * counting stub and then as the real store sheet reached through a post's Make command.
 * SBOutsideAddress is checked separately for the addresses it lets out.
 */
#include "SonbrixKit/core/net/SBOutsideAddress.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/core/session/SBSessionResult.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBOpenAppViewModel.h"
#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/social/screens/SBKitScreens.h"
#include "platform/services/StoreSheet.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::reactive::Signal;

std::shared_ptr<SBMediaPost> featuredPost(qint64 network) {
  auto record = std::make_shared<SBMediaPost>();
  record->featuredMeta = std::make_shared<SBMediaPostFeaturedMeta>();
  record->featuredMeta->setSocialNetwork(network);
  record->featuredMeta->userProfileUrl = QUrl("https://social.example/people/anna");
  return record;
}

TEST_F(FeedTest, LinksBuiltFromPostsNameTheAppTheActionAndThePost) {
  const auto own = appPost("42", "me");
  auto partner = std::make_shared<SBMediaPostAppLinks>();
  partner->setSchema("partnerapp");
  auto schemeless = post("9", "you");
  schemeless->appLinks = std::make_shared<SBMediaPostAppLinks>();
  schemeless->appLinks->openURL = QUrl("fallbackapp://open");

  struct Case {
    std::shared_ptr<SBOpenModel> link;
    QString url;
    SBAppLink::Type type;
    bool external;
  };
  const std::vector<Case> cases = {
      {SBOpenModel::collaborateWithMediaPost(*own, sessionModel), "vocalynesb://collaborate?id=42",
       SBAppLink::collaborate, false},
      {SBOpenModel::importWithMediaPost(*own, sessionModel), "vocalynesb://import?id=42", SBAppLink::importPost, false},
      {SBOpenModel::makeWithMediaPost(*own, sessionModel), "vocalynesb://make?id=42", SBAppLink::make, false},
      {SBOpenModel::makeWithAppLinks(*partner, sessionModel), "partnerapp://make", SBAppLink::make, true},
      {SBOpenModel::makeWithMediaPost(*schemeless, sessionModel), "fallbackapp://make?id=9", SBAppLink::make, true},
      {SBOpenModel::featuredWithMediaPost(*featuredPost(3), sessionModel), "instagram://user?username=anna",
       SBAppLink::open, true},
      {SBOpenModel::featuredWithMediaPost(*featuredPost(2), sessionModel), "vine://user/anna", SBAppLink::open, true},
      {SBOpenModel::featuredWithMediaPost(*featuredPost(1), sessionModel), "vine://user/anna", SBAppLink::open, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.link) << c.url.toStdString();
    EXPECT_EQ(c.link->openURL().toString(), c.url);
    EXPECT_EQ(c.link->type(), c.type) << c.url.toStdString();
    EXPECT_EQ(c.link->externalApp(), c.external) << c.url.toStdString();
  }
  // Network 0 and a post without featured details both give a null link, so callers have to test
  // the pointer before opening it.
  EXPECT_FALSE(SBOpenModel::featuredWithMediaPost(*featuredPost(0), sessionModel));
  EXPECT_FALSE(SBOpenModel::featuredWithMediaPost(*post("1", "you"), sessionModel));
  // The log's lines are read under its mutex. Just one of the links above was built from post 9,
  // so one warning is expected.
  std::lock_guard lock(log->mutex);
  EXPECT_EQ(log->lines.filter("WARN [SB]: Not a valid schema for post 9 defaulting to: fallbackapp").size(), 1);
}

TEST_F(FeedTest, AnOwnLinkEndsTheFlowWithItselfForTheHost) {
  QList<QVariant> results;
  // Subscribed before open(), so that the result is caught however early the flow delivers it.
  sessionModel->result().subscribeNext([&](const QVariant& result) { results << result; });
  EXPECT_TRUE(SBOpenModel::collaborateWithMediaPost(*appPost("42", "me"), sessionModel)->open());
  run();
  // An assertion that stops the test here, because the next statement reads results[0].
  ASSERT_EQ(results.size(), 1);
  const auto link =
      results[0].value<std::shared_ptr<SBSessionResult>>()->result().value<std::shared_ptr<const SBAppLink>>();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->type(), SBAppLink::collaborate);
  EXPECT_EQ(link->mediaPostId(), "42");
  EXPECT_TRUE(opened.isEmpty());
}

// The scheme alone does not decide: https without a host is refused, while a custom scheme such as
// partnerapp passes. FILE is refused like file, since QUrl lowers the case of a scheme.
TEST(SBOutsideAddressTest, OnlyWebPagesAndWellFormedAppLinksLeaveTheProgram) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"https://music.example/song?id=1", true},
      {"http://music.example/", true},
      {"partnerapp://make", true},
      {"instagram://user?username=anna", true},
      {"file:///etc/passwd", false},
      {"FILE:///home/me", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<script>x</script>", false},
      {"https:///no-host", false},
      {"not a link", false},
      {"", false},
  };
  for (const auto& [address, openable] : cases) {
    EXPECT_EQ(SBOutsideAddress::isOpenable(QUrl(address)), openable) << address;
  }
}

// An action that notes its runs, standing in for the store page.
struct StorePage : SBActionBaseViewModel {
  using SBActionBaseViewModel::SBActionBaseViewModel;
  // The empty signal completes without a value, so the action that falls back to this one can
  // complete too; the run itself is visible in the counter alone.
  Signal actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>&,
                                      const SBActionSender&) override {
    ++runs;
    return Signal::empty();
  }
  int runs = 0;
};

TEST_F(FeedTest, TheFallbackRunsOnlyWhenAnOutsideAppCouldNotBeOpened) {
  struct Case {
    const char* scheme;
    int storeRuns;
    int opened;
  };
  const std::vector<Case> cases = {
      {"partnerapp", 0, 1},  // installed: opened, no store page
      {"missingapp", 1, 0},  // not installed: the store page instead
  };
  for (const Case& c : cases) {
    // The fixture's list outlives a row of the table, so without clearing it the second row would
    // still count partnerapp.
    opened.clear();
    auto appLinks = std::make_shared<SBMediaPostAppLinks>();
    appLinks->setSchema(c.scheme);
    const auto store = std::make_shared<StorePage>(nullptr, manager);
    const auto open =
        std::make_shared<SBOpenAppViewModel>(SBOpenModel::makeWithAppLinks(*appLinks, sessionModel), manager, store);
    // The same completed result is expected on both paths, so completion does not tell whether the
    // app or the store page was opened; the two counts below do.
    const auto result = record(manager->action(open, {}));
    settle();
    EXPECT_TRUE(result.completed()) << c.scheme;
    EXPECT_EQ(store->runs, c.storeRuns) << c.scheme;
    EXPECT_EQ(opened.size(), c.opened) << c.scheme;
  }
}

// A post's Make falls back to the store page of the app that made it when that app
// is not on this machine.
TEST_F(FeedTest, MakeShowsTheStorePageOfAnAppThatDoesNotOpen) {
  SBKitScreens::install();
  platform::services::StoreSheet::shared().log().clear();
  auto made = post("p1", "ann");
  made->appLinks = std::make_shared<SBMediaPostAppLinks>();
  made->appLinks->setSchema(QStringLiteral("missingapp"));
  made->appLinks->itunesAppId = 123456;
  const auto viewModel = SBFeedPostViewModel::create(modelOf(made), manager, false, true);
  record(viewModel->makeCommand({}));
  settle();
  const auto loaded = platform::services::StoreSheet::shared().log().records("loadProduct");
  // Stops the test if nothing was loaded, as front() on an empty list is undefined.
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded.front().details.value("itemIdentifier"), "123456");
  // The person closes the store page, which ends the action.
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap(QStringLiteral("Done")));
  settle();
  // With the store page gone, the topmost controller is the root again, so nothing is left
  // presented over the feed.
  EXPECT_EQ(window->topPresentedViewController(), window->rootViewController());
}

}  // namespace
}  // namespace sonbrixtest
