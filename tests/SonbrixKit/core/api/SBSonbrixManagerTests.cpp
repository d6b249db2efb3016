/*
 * Checks which requests the API manager sends, and how it turns answers into pages, records and
 * errors, against a provider that records requests and plays scripted answers. A test sets the
 * answers, runs a signal to its end on the test clock, then looks at the recorded path, query,
 * body or headers and at the recorder's values. Signals and page sources do nothing until they are
 * run, so they can be built first and run in any number. The session and cache come from the
 * fixture and are shared by the calls of a test, which lets one call's effect be seen after
 * another.
 */
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "tests/SonbrixKit/core/api/SonbrixManagerFixture.h"

#include <gtest/gtest.h>

namespace {

using platform::reactive::Signal;
using reactivetest::EventRecorder;
using sonbrixtest::ProviderAnswer;

// The variant must hold a page: an empty one would give a null pointer here.
QStringList postIds(const QVariant& page) {
  QStringList ids;
  for (const auto& post : page.value<std::shared_ptr<SBPagination>>()->records<SBMediaPost>()) ids << post->id;
  return ids;
}

class SBSonbrixManagerTest : public sonbrixtest::SonbrixManagerTest {};

// Two runs of the single read and two of the first page make four requests. A stored signal is
// thus a recipe for a request, not a cached result.
TEST_F(SBSonbrixManagerTest, NothingIsSentBeforeASubscriptionAndEachSubscriptionSendsAgain) {
  const Signal signal = manager.postGet("p1");
  const auto pages = manager.featuredPosts();
  const Signal firstPage = pages.next();
  EXPECT_EQ(provider->requestCount(), 0);

  run(signal);
  run(signal);
  run(firstPage);
  run(firstPage);
  EXPECT_EQ(provider->requestCount(), 4);
}

TEST_F(SBSonbrixManagerTest, TheNextPageIsAskedForAfterTheCursorOfThePageBefore) {
  provider->answer("GET", "feed", ProviderAnswer::fixture("core/fixtures/api/posts-page.json"));
  // Bound to after=42, so it answers only if the cursor of the first page is passed on; the answer
  // without a query serves the first page.
  provider->answer("GET", "feed", ProviderAnswer::json(R"({"data":[{"videoID":"p3"}]})"), {{"after", 42}});
  const auto feed = manager.userFeedGet();

  const QVariant first = run(feed.next()).values().value(0);
  EXPECT_EQ(postIds(first), (QStringList{"p1", "p2"}));
  // The cursor is dereferenced unchecked, which relies on the fixture page having one.
  const QVariant second = run(feed.nextAfter(*first.value<std::shared_ptr<SBPagination>>()->after)).values().value(0);
  EXPECT_EQ(postIds(second), QStringList{"p3"});
  // An answer without pagination leaves the cursor unset, and so marks the last page.
  EXPECT_EQ(second.value<std::shared_ptr<SBPagination>>()->after, std::nullopt);
}

TEST_F(SBSonbrixManagerTest, AnEmptySearchSendsNothingAndEndsWithoutAValue) {
  // Mixes null and empty strings, as both must count as no search text. A later page is tried as
  // well as the first, since each is built separately.
  for (const auto& pages :
       {manager.searchUsername({}), manager.searchHashTags(""), manager.searchSong({}), manager.searchCollabSong("")}) {
    for (const Signal& page : {pages.next(), pages.nextAfter(42)}) {
      const EventRecorder recorder = run(page);
      EXPECT_TRUE(recorder.completed());
      EXPECT_TRUE(recorder.values().isEmpty());
    }
  }
  EXPECT_EQ(provider->requestCount(), 0);
}

// Being signed out ends the two calls differently: the count completes quietly, while the started
// collaborations fail with the no-active-session error. Neither sends a request.
TEST_F(SBSonbrixManagerTest, SignedOutNoUnseenCountIsAskedAndStartedCollaborationsFail) {
  EXPECT_TRUE(run(manager.notificationCount()).completed());

  const std::optional<platform::foundation::Error> error = run(manager.userCollaborationPostsStarted().next()).error();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, SBSessionError::shared().domain());
  EXPECT_EQ(error->code, SBSessionError::noActiveSessionCode);
  EXPECT_EQ(provider->requestCount(), 0);
}

TEST_F(SBSonbrixManagerTest, ReadingTheSignedInUsersOwnProfileReplacesTheSessionsUser) {
  session->signedInId = "u1";
  provider->answer("GET", "profiles/u2", ProviderAnswer::json(R"({"profileID":"u2"})"));
  provider->answer("GET", "profiles/u1", ProviderAnswer::json(R"({"profileID":"u1","username":"ann"})"));

  // Someone else's profile is read first, to show that a read alone does not store a user; only
  // the id equal to the signed-in one does.
  run(manager.userGet("u2"));
  EXPECT_FALSE(session->storedUser);
  run(manager.userGet("u1"));
  ASSERT_TRUE(session->storedUser);
  EXPECT_EQ(session->storedUser->username, "ann");
}

// A read of a profile that a follow changed while the read was under way may be
// answered from before the follow: neither the reader nor the session gets that record.
TEST_F(SBSonbrixManagerTest, AProfileReadDuringAFollowGivesTheRecordFromAfterIt) {
  session->signedInId = "u1";
  // The network gets a scheduler of its own, so the manager's work can run on the clock while
  // answers are held back.
  const auto network = std::make_shared<platform::reactive::TestScheduler>();
  const auto slow = std::make_shared<sonbrixtest::RecordingProvider>(network);
  SBSonbrixManager overSlowNetwork(slow, nullptr, session, cache, std::make_shared<SBRequestBuilder>(), settings, {},
                                   {clock, clock});
  slow->answer("GET", "profiles/u1", ProviderAnswer::json(R"({"profileID":"u1","followingCount":0})"));
  slow->answer("GET", "profiles/u2", ProviderAnswer::json(R"({"profileID":"u2","followersCount":3})"));
  slow->answer("POST", "profiles/follow", ProviderAnswer::json("{}"));
  // Both reads are started ahead of the follow, so that it overtakes them while they wait.
  const EventRecorder own = record(overSlowNetwork.userGet("u1"));
  const EventRecorder followed = record(overSlowNetwork.userGet("u2"));
  const EventRecorder follow = record(overSlowNetwork.userFollow("u2"));
  // Runs only the manager's side: the three requests go out, and no answer has been delivered yet.
  clock->runAll();
  ASSERT_EQ(slow->requests().last().path, "profiles/follow") << "the follow went out while both reads were waiting";
  // From here the service counts the follow: 1 instead of 0 for the reader's own profile, 4
  // instead of 3 for the followed one. A follow changes both records, so both reads are affected.
  slow->answer("GET", "profiles/u1", ProviderAnswer::json(R"({"profileID":"u1","followingCount":1})"));
  slow->answer("GET", "profiles/u2", ProviderAnswer::json(R"({"profileID":"u2","followersCount":4})"));
  // An answer can queue work on the clock, and that work can send another request. The two are run
  // in turn until neither has anything left.
  while (network->pendingCount() + clock->pendingCount() > 0) {
    network->runAll();
    clock->runAll();
  }

  EXPECT_TRUE(follow.completed());
  // Exactly one value is expected, so an outdated record may not be handed out first and corrected
  // afterwards.
  ASSERT_EQ(own.values().size(), 1);
  EXPECT_EQ(own.values().first().value<std::shared_ptr<QXKUser>>()->followingCount, 1);
  ASSERT_TRUE(session->storedUser);
  EXPECT_EQ(session->storedUser->followingCount, 1);
  ASSERT_EQ(followed.values().size(), 1);
  EXPECT_EQ(followed.values().first().value<std::shared_ptr<QXKUser>>()->followersCount, 4);
  EXPECT_TRUE(own.completed() && followed.completed());
}

TEST_F(SBSonbrixManagerTest, AccountRequestsCarryCredentialsOnlyToAnHttpsService) {
  settings.setDeviceIDFV("device-1");
  // The answers do not matter in this part, only the requests, so none is ever given.
  provider->answerOthers(ProviderAnswer::never());
  run(manager.userRegister("ann@example.com", "secret"));
  EXPECT_EQ(provider->lastRequest().header("X-Device-ID"), "device-1");
  EXPECT_EQ(provider->lastRequest().body, (QVariantMap{{"email", "ann@example.com"}, {"password", "secret"}}));
  settings.setDeviceIDFV({});
  run(manager.userRegister("ann@example.com", "secret"));
  // With no device id set, the header must be missing altogether, not sent empty.
  EXPECT_FALSE(provider->lastRequest().headers.contains("X-Device-ID"));
  provider->clearRequests();
  // Without a token there is nothing to revoke, so the logout completes and sends nothing.
  EXPECT_TRUE(run(manager.userLogout({})).completed());
  EXPECT_EQ(provider->requestCount(), 0);

  // The same manager over a plain http address: each call carrying a password or token fails with
  // a bad request error before anything is sent.
  const auto plain = std::make_shared<sonbrixtest::RecordingProvider>(clock, "http://api.sonbrix.test/v1");
  SBSonbrixManager overPlainHttp(plain, nullptr, session, cache, std::make_shared<SBRequestBuilder>(), settings);
  for (const Signal& signal :
       {overPlainHttp.userLogin("ann@example.com", "secret"), overPlainHttp.userRegister("ann@example.com", "secret"),
        overPlainHttp.userLogout("token")}) {
    const EventRecorder recorder = run(signal);
    ASSERT_TRUE(recorder.error());
    EXPECT_EQ(recorder.error()->code, SBError::badRequestCode);
  }
  EXPECT_EQ(plain->requestCount(), 0);
}

TEST_F(SBSonbrixManagerTest, APasswordResetForAnUnknownAddressSaysTheAccountDoesNotExist) {
  provider->answer("POST", "auth/forgot-password",
                   ProviderAnswer::error(SBError::serverError(std::nullopt, 404, SBRequestCredentials::userToken)));
  const auto error = run(manager.userForgotPassword("nobody@example.com")).error();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, SBError::notFoundCode);
  EXPECT_EQ(error->description(), "Account does not exist");
}

// The configuration is fetched before the page itself. When that fails, the page fails too, and
// "config" stays the last path asked for because the list request never follows.
TEST_F(SBSonbrixManagerTest, AFailingConfigurationFetchFailsThePageWhateverTheFlag) {
  provider->answer("GET", "config",
                   ProviderAnswer::error(SBError::serverError(std::nullopt, 500, SBRequestCredentials::userToken)));
  EXPECT_TRUE(run(manager.popularPosts(std::nullopt, false).next()).error());
  EXPECT_TRUE(run(manager.openCollabPosts().nextAfter(3)).error());
  EXPECT_EQ(provider->lastRequest().path, "config");
}

TEST_F(SBSonbrixManagerTest, UserPostListsHideThisAppsOldUnfeaturedPosts) {
  provider->answerOthers(ProviderAnswer::json(R"({"data":[
    {"videoID":"other app","appID":"someone-else"},
    {"videoID":"old","appID":"own-app","appVersion":"1.3"},
    {"videoID":"no version","appID":"own-app"},
    {"videoID":"featured","appID":"own-app","appVersion":"1.0","featured":true},
    {"videoID":"newer","appID":"own-app","appVersion":"1.3.1"},
    {"videoID":"version in app data","appID":"own-app","appData":"{\"SonbrixVocalyneVersion\":\"2.0\"}"}
  ]})"));
  // The rule applies only to posts of "own-app". Version 1.3 is still old and 1.3.1 is not, and a
  // post with no version counts as old. Being featured saves even 1.0, and a version found only in
  // the app data, here 2.0, counts like the field.
  const QStringList kept = {"other app", "featured", "newer", "version in app data"};
  for (const auto& pages : {manager.userAllPosts("u1"), manager.userAllPostsForApp("u1")}) {
    EXPECT_EQ(postIds(run(pages.next()).values().value(0)), kept);
  }
  EXPECT_EQ(postIds(run(manager.userPublicPostsForApp("u1", 6).next()).values().value(0)), kept);
}

// The gain request goes out after the page and names only p1, so p2 already has its gain. Its
// failure with a 500 must not reach the reader, who still gets both posts and a normal end.
TEST_F(SBSonbrixManagerTest, RecentPublicPostsAskForTheReplayGainOfPostsWithoutOneAndIgnoreHowThatEnds) {
  provider->answer("GET", "profile/u1/posts/recent", ProviderAnswer::fixture("core/fixtures/api/posts-page.json"));
  provider->answer("POST", "mediaservice/gain/posts",
                   ProviderAnswer::error(SBError::serverError(std::nullopt, 500, SBRequestCredentials::userToken)));

  const EventRecorder recorder = run(manager.userPublicPostsForApp("u1", 3).next());

  EXPECT_TRUE(recorder.completed());
  EXPECT_EQ(postIds(recorder.values().value(0)), (QStringList{"p1", "p2"}));
  EXPECT_EQ(provider->lastRequest().body, (QVariantMap{{"ids", QStringList{"p1"}}}));
}

TEST_F(SBSonbrixManagerTest, AFilterPagesOnWithEveryFieldAndLabelsItsPostsByChannelOrHashtag) {
  SBSonbrixFilterBuilder filter;
  filter.tag = "jazz";
  filter.featured = true;
  filter.size = 20;
  // Gives a filter for the next page: the fields set so far are carried over and the cursor is
  // added. Losing one of them would make page two come from a different list.
  const SBSonbrixFilterBuilder next = filter.continueAfter(42);
  EXPECT_EQ(next.build(), (QVariantMap{{"featured", true}, {"tag", "jazz"}, {"size", 20}, {"after", 42}}));

  struct Case {
    const char* name;
    std::function<void(SBSonbrixFilterBuilder&)> set;
    QString path;
    QVariantMap query;
    QString label;
  };
  // The label is worked out from the filter, not from the query sent. With open collaborations the
  // category is left out of the query, yet the posts are still labelled "channel: 8". When
  // category and hashtag are both set, both are sent but only the channel is named.
  const Case cases[] = {
      {"a hashtag", [](auto& f) { f.tag = "jazz"; }, "posts/filter", {{"tag", "jazz"}}, "hashtag: jazz"},
      {"a channel wins over a hashtag",
       [](auto& f) {
         f.categoryID = 8;
         f.tag = "jazz";
       },
       "posts/filter",
       {{"categoryId", 8}, {"tag", "jazz"}},
       "channel: 8"},
      {"an empty hashtag: no label", [](auto& f) { f.tag = ""; }, "posts/filter", {{"tag", ""}}, "Unknown"},
      {"open collaborations keep only the paging",
       [](auto& f) {
         f.openCollaboration = true;
         f.categoryID = 8;
         f.size = 10;
         f.after = 3;
       },
       "posts/collaborations",
       {{"size", 10}, {"after", 3}},
       "channel: 8"},
  };
  provider->answerOthers(ProviderAnswer::fixture("core/fixtures/api/posts-page.json"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh filter for each row, so that fields set by the row before do not leak into this
    // query.
    SBSonbrixFilterBuilder filter;
    c.set(filter);
    const EventRecorder recorder = run(manager.filterGet(filter));
    EXPECT_EQ(provider->lastRequest().path, c.path);
    EXPECT_EQ(provider->lastRequest().query, c.query);
    const auto page = recorder.values().value(0).value<std::shared_ptr<SBPagination>>();
    // Without this check a missing page would be dereferenced in the loop below.
    ASSERT_TRUE(page);
    for (const auto& post : page->records<SBMediaPost>()) EXPECT_EQ(post->requestedFrom(), c.label);
  }
}

}  // namespace
