/*
 * Pins down how feed lists page: which cursor a request carries, when the cursor and items change,
 * and how the popular list mixes in featured posts. FeedModelTest uses SBPromotedModel for the
 * general rules, and PopularFeedTest adds answers for the config and the featured list. A test
 * puts a page under a path, subscribes to next() or to a datasource command, then compares the
 * items, the model's cursor and the last request's "after". An answer stays in place until it is
 * replaced, so the following page has to be put there before it is asked for.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBPopularFeedModel.h"
#include "SonbrixKit/social/models/SBPromotedModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::reactive::Signal;
using reactivetest::EventRecorder;

// The post ids of an array of item models.
QStringList idsOf(const QVariant& items) {
  QStringList ids;
  for (const QVariant& item : items.toList()) {
    const auto post = std::dynamic_pointer_cast<SBFeedPostModel>(item.value<std::shared_ptr<SBBaseModel>>());
    // A marker takes the place of anything that is not a post, so the list keeps its length and
    // the comparison shows where the stranger was.
    ids << (post ? post->mediaPost()->id : QStringLiteral("<not a post>"));
  }
  return ids;
}

// The explicit QVariant selects the overload above; passing the list itself would call this
// function again without end.
QStringList idsOf(const QVariantList& items) { return idsOf(QVariant(items)); }

class FeedModelTest : public SocialModelTest {
 protected:
  // The cursor travels in the query, so the path built without one answers each page of the list.
  QString promotedPath = pathOf(SBRequestBuilder().buildPromotedPosts(std::nullopt));

  // after is raw JSON text: "42" gives a page with that cursor, and an empty string gives a page
  // without one.
  void answerPromoted(const QStringList& ids, const QString& after) {
    provider->answer("GET", promotedPath, ProviderAnswer::json(postsPage(ids, after)));
  }
  // The "after" the last request asked for, none without one.
  QVariant lastCursor() const { return provider->lastRequest().query.value("after"); }
};

TEST_F(FeedModelTest, APageCursorDecidesWhetherMoreFollows) {
  struct Case {
    const char* name;
    QString afterJson;
    bool hasMore;
    // An optional, so that a kept cursor of 0 and a missing cursor are told apart even though
    // neither has more pages.
    std::optional<qint64> after;
  };
  const std::vector<Case> cases = {
      {"cursor 42", "42", true, 42},
      {"cursor 0 is the last page but is kept", "0", false, 0},
      {"no cursor", "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new model for each case, as a cursor left from the previous one would change the request.
    auto model = std::make_shared<SBPromotedModel>(sessionModel);
    answerPromoted({"a", "b"}, c.afterJson);

    const EventRecorder page = record(model->next());

    EXPECT_EQ(idsOf(page.values().value(0)), (QStringList{"a", "b"})) << c.name;
    EXPECT_TRUE(page.completed()) << c.name;
    EXPECT_EQ(model->hasMore(), c.hasMore) << c.name;
    EXPECT_EQ(model->after(), c.after) << c.name;
  }
}

TEST_F(FeedModelTest, TheCursorAndItemsChangeOnlyWhenTheMainQueueTakesThePage) {
  auto model = std::make_shared<SBPromotedModel>(sessionModel);
  answerPromoted({"a"}, "42");
  EventRecorder page;
  // Records directly rather than through the fixture's record(), so that the test can stop between
  // the transport and the main queue.
  page.record(model->next());

  // Lets the transport answer while the main queue stands still. Neither the cursor nor the page
  // may show yet.
  transport->runAll();
  EXPECT_EQ(model->after(), std::nullopt) << "changed on the transport's thread";
  EXPECT_TRUE(page.values().isEmpty());

  // Now the main queue takes the page, and the cursor and the items appear together.
  run();
  EXPECT_EQ(model->after(), 42);
  EXPECT_EQ(idsOf(page.values().value(0)), QStringList{"a"});
}

TEST_F(FeedModelTest, NextAsksForThePageAfterTheCursorAndRefreshKeepsOnlyTheFirstPage) {
  auto model = std::make_shared<SBPromotedModel>(sessionModel);
  auto source = std::make_shared<SBAsyncDatasource>(model);
  // Runs a command to its end and returns the cursor its request carried, not the one its answer
  // brought. The first load gives none, and the next gives 1, the cursor of the page before.
  const auto load = [&](const platform::reactive::Command& command) {
    record(command.execute());
    return lastCursor();
  };

  answerPromoted({"a", "b"}, "1");
  EXPECT_EQ(load(source->nextCommand()), QVariant());
  answerPromoted({"c"}, "2");
  EXPECT_EQ(load(source->nextCommand()), 1);
  answerPromoted({"d"}, "3");
  EXPECT_EQ(load(source->nextCommand()), 2);
  // The datasource joins the pages in the order they were loaded.
  EXPECT_EQ(idsOf(source->currentData()), (QStringList{"a", "b", "c", "d"}));

  // "a" is in the old pages and in the new one. It appears once afterwards, because a refresh
  // replaces the old items instead of adding to them.
  answerPromoted({"new", "a"}, "9");
  EXPECT_EQ(load(source->refreshCommand()), QVariant()) << "a refresh asks for the first page";
  EXPECT_EQ(idsOf(source->currentData()), (QStringList{"new", "a"}));
  EXPECT_EQ(model->after(), 9);
}

TEST_F(FeedModelTest, AFailedNextKeepsItsCursorSoARetryAsksForTheSamePage) {
  auto model = std::make_shared<SBPromotedModel>(sessionModel);
  answerPromoted({"a"}, "42");
  record(model->next());

  // Replaces the answer on the same path, so the second page fails after the first has set the
  // cursor to 42.
  provider->answer("GET", promotedPath, ProviderAnswer::error(platform::foundation::Error::make("test", 1, "offline")));
  const EventRecorder failed = record(model->next());
  ASSERT_TRUE(failed.error());
  EXPECT_EQ(model->after(), 42);
  EXPECT_TRUE(model->hasMore());

  answerPromoted({"b"}, "43");
  const EventRecorder retried = record(model->next());
  // The retry sends 42, the cursor kept through the failure; 43 belongs to the page this retry
  // brings back.
  EXPECT_EQ(lastCursor(), 42);
  EXPECT_EQ(idsOf(retried.values().value(0)), QStringList{"b"});
}

TEST_F(FeedModelTest, AFullReloadStartsAgainFromTheFirstPage) {
  auto model = std::make_shared<SBPromotedModel>(sessionModel);
  answerPromoted({"a"}, "42");
  record(model->next());

  model->forceFullReload();
  // The cursor is dropped at once, so nothing more is known to follow until a page arrives. next()
  // still sends a request in this state.
  EXPECT_FALSE(model->hasMore());
  record(model->next());

  EXPECT_EQ(lastCursor(), QVariant());
}

TEST_F(FeedModelTest, AListThatFetchesNothingCompletesWithoutItems) {
  // The base list used as it is, without a subclass to say what to fetch.
  auto model = std::make_shared<SBFeedModel>(sessionModel, QStringLiteral("nothing"));

  const EventRecorder page = record(model->next());

  EXPECT_TRUE(page.completed());
  // Completion without any value is expected, which is not the same as one empty page.
  EXPECT_TRUE(page.values().isEmpty());
  EXPECT_EQ(provider->requestCount(), 0);
}

// The popular list on a provider that tells this app's list from all apps' by the
// "appId" the request carries.
class PopularFeedTest : public FeedModelTest {
 protected:
  QString featuredPath = pathOf(SBRequestBuilder().buildFeaturedPosts(std::nullopt));
  QString popularPath = pathOf(SBRequestBuilder().buildPopularPosts(std::nullopt, std::nullopt, std::nullopt));

  void SetUp() override {
    // The config and the featured list are answered for the whole fixture; each test sets the
    // popular list itself.
    provider->answer("GET", pathOf(SBRequestBuilder().buildConfigGet()),
                     ProviderAnswer::json(R"({"id": "vocalyne-app"})"));
    provider->answer("GET", featuredPath, ProviderAnswer::json(postsPage({"f1", "f2", "f3", "f4", "f5"})));
  }
  int requestsTo(const QString& path) const {
    int count = 0;
    // Adds 1 for each request whose path matches. The query is ignored, so all pages of a list
    // count together.
    for (const RecordedRequest& request : provider->requests()) count += request.path == path;
    return count;
  }
};

TEST_F(PopularFeedTest, TheFirstPageStartsWithTheFeaturedPostsWhichNoPageRepeats) {
  // With 2 posts to feature, f1 and f2 are taken from the five on offer and f3 to f5 are left out.
  settings->setNumberOfPostsToFeature(2);
  auto model = std::make_shared<SBPopularFeedModel>(sessionModel, std::nullopt);
  provider->answer("GET", popularPath, ProviderAnswer::json(postsPage({"p1", "f2", "p2"}, "7")));

  const EventRecorder first = record(model->next());
  provider->answer("GET", popularPath, ProviderAnswer::json(postsPage({"f1", "p3", "f2", "f3"}, "8")));
  const EventRecorder second = record(model->next());

  // The popular page held p1, f2 and p2; f2 is dropped there because it already stands at the
  // front.
  EXPECT_EQ(idsOf(first.values().value(0)), (QStringList{"f1", "f2", "p1", "p2"}));
  // Of f1, p3, f2 and f3, the two featured posts are dropped again. f3 stays, since it was beyond
  // the limit of 2 and so was never shown as featured.
  EXPECT_EQ(idsOf(second.values().value(0)), (QStringList{"p3", "f3"}));
  EXPECT_EQ(lastCursor(), 7) << "paging goes on through the popular list";
  EXPECT_EQ(model->featuredIds(), (QSet<QString>{"f1", "f2"}));
}

TEST_F(PopularFeedTest, AFailedFeaturedListLeavesThePopularPostsAlone) {
  // Overrides the featured answer from SetUp(), so only the popular list can supply posts.
  provider->answer("GET", featuredPath, ProviderAnswer::error(platform::foundation::Error::make("test", 2, "gone")));
  provider->answer("GET", popularPath, ProviderAnswer::json(postsPage({"p1"}, "7")));
  auto model = std::make_shared<SBPopularFeedModel>(sessionModel, std::nullopt);

  const EventRecorder first = record(model->next());

  EXPECT_EQ(idsOf(first.values().value(0)), QStringList{"p1"});
  // The failure must not surface either: the page arrives as if there were no featured posts.
  EXPECT_FALSE(first.error());
}

TEST_F(PopularFeedTest, AHashtagListNeverAsksForFeaturedPosts) {
  provider->answer("GET", popularPath, ProviderAnswer::json(postsPage({"p1"}, "7")));
  auto model = std::make_shared<SBPopularFeedModel>(sessionModel, QStringLiteral("jazz"));

  const EventRecorder first = record(model->next());

  EXPECT_EQ(idsOf(first.values().value(0)), QStringList{"p1"});
  EXPECT_EQ(requestsTo(featuredPath), 0);
  EXPECT_EQ(model->name(), "jazz");
}

TEST_F(PopularFeedTest, AnEmptyListOfThisAppSwitchesToAllAppsForGood) {
  // Requests with an "appId" get the empty page with cursor 3, and requests without one get "all1"
  // with cursor 5.
  provider->answerByQuery(popularPath, "appId", ProviderAnswer::json(postsPage({}, "3")),
                          ProviderAnswer::json(postsPage({"all1"}, "5")));
  auto model = std::make_shared<SBPopularFeedModel>(sessionModel, QStringLiteral("jazz"));

  // A single next() covers both steps: the app's list comes back empty, and the page delivered is
  // the one from all apps.
  const EventRecorder first = record(model->next());
  record(model->next());

  EXPECT_EQ(idsOf(first.values().value(0)), QStringList{"all1"});
  EXPECT_FALSE(provider->lastRequest().query.contains("appId")) << "the next page comes from all apps";
  // The cursor comes from the all apps page. Sending 3 would mean the empty list's cursor had been
  // carried over.
  EXPECT_EQ(lastCursor(), 5);
}

}  // namespace
}  // namespace sonbrixtest
