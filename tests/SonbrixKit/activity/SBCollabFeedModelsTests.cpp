// The collaboration post lists over the recording provider: what each asks of the
// service, page by page, and what it does without a signed-in user.
#include "SonbrixKit/activity/SBCollaborationsRequestedFeedModel.h"
#include "SonbrixKit/activity/SBCollaborativeFeedModel.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using reactivetest::EventRecorder;

// "<post id> from <source tag>" for each item of a page.
QStringList postsOf(const EventRecorder& page) {
  // Reads the first value of the recording only; a recording without values gives an empty list.
  QStringList posts;
  for (const QVariant& item : page.values().value(0).toList()) {
    // Items travel as base model pointers. One that is not a feed post becomes "other" and keeps
    // its place, so a wrong item fails the comparison instead of vanishing from it.
    const auto post = std::dynamic_pointer_cast<SBFeedPostModel>(item.value<std::shared_ptr<SBBaseModel>>());
    posts << (post ? post->mediaPost()->id + " from " + post->mediaPost()->requestedFrom() : "other");
  }
  return posts;
}

// Serves both lists through the aliases below. It does not sign in, so each test chooses when a
// user exists and can check the signed-out case first.
class CollabFeedModelTest : public SocialModelTest {
 protected:
  void expectNoActiveSession(const EventRecorder& failed) {
    // The ASSERT leaves this helper, not the calling test; it keeps the lines below from reading
    // an error that is not there.
    ASSERT_TRUE(failed.error());
    EXPECT_EQ(failed.error()->domain, SBSessionError::noActiveSession().domain);
    EXPECT_EQ(failed.error()->code, SBSessionError::noActiveSession().code);
    EXPECT_EQ(failed.error()->userInfo.value(SBErrorDomain::failureReasonKey), "There was no active session");
  }

  // Gives the expected paths, so answers are registered under what the builder makes and not under
  // literal paths.
  SBRequestBuilder builder;
};

using SBCollaborationsRequestedFeedModelTest = CollabFeedModelTest;
using SBCollaborativeFeedModelTest = CollabFeedModelTest;

TEST_F(SBCollaborationsRequestedFeedModelTest, NeedsARegisteredUserAndAsksAfreshOnEveryRefresh) {
  auto signedOut = std::make_shared<SBCollaborationsRequestedFeedModel>(sessionModel);
  EXPECT_EQ(signedOut->name(), "Post you've requested");
  expectNoActiveSession(record(signedOut->next()));
  EXPECT_TRUE(record(signedOut->loadNextBatch(5)).completed()) << "no first page, no next page";
  // The missing user is noticed before anything is sent, for the first page and for the next
  // batch.
  EXPECT_EQ(provider->requestCount(), 0);

  signIn("me");
  const QString path = pathOf(builder.buildUserCollaborationsRequested(std::nullopt));
  provider->answer("GET", path, ProviderAnswer::json(postsPage({"r1", "r2"}, "7")));
  // The cursor "7" of the first page comes back as after=7 on the next request, and that query
  // picks this answer over the one above on the same path.
  provider->answer("GET", path, ProviderAnswer::json(postsPage({"r3"}, "0")), {{"after", 7}});
  auto requested = std::make_shared<SBCollaborationsRequestedFeedModel>(sessionModel);
  EXPECT_EQ(postsOf(record(requested->next())), (QStringList{"r1 from Unknown", "r2 from Unknown"}));
  EXPECT_EQ(provider->lastRequest().query.value("size"), 30);
  EXPECT_EQ(postsOf(record(requested->next())), QStringList{"r3 from Unknown"});
  EXPECT_EQ(provider->lastRequest().query.value("after"), 7);

  // Refreshing starts over although the list already stood on its second page: r1 and r2 come
  // again and no cursor is sent. The third request shows that they were fetched, not kept.
  EXPECT_EQ(postsOf(record(requested->refresh())), (QStringList{"r1 from Unknown", "r2 from Unknown"}));
  EXPECT_FALSE(provider->lastRequest().query.contains("after"));
  EXPECT_EQ(provider->requestCount(), 3);
}

TEST_F(SBCollaborativeFeedModelTest, ThePlainListTagsItsPostsAsCollaborations) {
  // Nobody is signed in here; unlike the two lists tied to a user, this one loads without a
  // session.
  provider->answer("GET", pathOf(builder.buildCollaborativePosts(std::nullopt, 10)),
                   ProviderAnswer::json(postsPage({"c1"}, "3")));
  auto collaborative = std::make_shared<SBCollaborativeFeedModel>(sessionModel);
  EXPECT_EQ(collaborative->name(), "Collaborative");
  // The tag is set by this list: the posts of the other lists in these tests read "Unknown".
  EXPECT_EQ(postsOf(record(collaborative->next())), QStringList{"c1 from collaborations"});
  EXPECT_EQ(provider->lastRequest().query.value("size"), 10);
  // The page came with the cursor "3", so there is more to ask for.
  EXPECT_TRUE(collaborative->hasMore());
}

TEST_F(SBCollaborativeFeedModelTest, TheStartedListKeepsTheUserOfItsFirstPage) {
  auto signedOut = SBCollaborativeFeedModel::startedCollaborationsForCurrentUser(sessionModel);
  expectNoActiveSession(record(signedOut->next()));
  EXPECT_EQ(provider->requestCount(), 0);

  signIn("me");
  provider->answer("GET", pathOf(builder.buildUserStartedCollaborativePosts("me", std::nullopt)),
                   ProviderAnswer::json(postsPage({"s1"}, "4")));
  // Same path as the first page; only after=4 tells the two requests apart.
  provider->answer("GET", pathOf(builder.buildUserStartedCollaborativePosts("me", std::nullopt)),
                   ProviderAnswer::json(postsPage({"s2"}, "0")), {{"after", 4}});
  auto started = SBCollaborativeFeedModel::startedCollaborationsForCurrentUser(sessionModel);
  EXPECT_EQ(started->name(), "Collaborative");
  EXPECT_EQ(postsOf(record(started->next())), QStringList{"s1 from Unknown"});
  EXPECT_EQ(provider->lastRequest().query.value("size"), 10);

  // The user changes between two pages. The list took "me" with its first page, so the second
  // request still goes to that user's path with the cursor 4; following the session instead would
  // mix two people's posts in one list.
  session->logout();
  signIn("you");
  EXPECT_EQ(postsOf(record(started->next())), QStringList{"s2 from Unknown"}) << "the second page is still mine";
  EXPECT_EQ(provider->lastRequest().path, pathOf(builder.buildUserStartedCollaborativePosts("me", 4)));
}

}  // namespace
}  // namespace sonbrixtest
