/*
 * Checks that likes, follows and collaboration requests change the local state before the service
 * has answered, and that a refused request puts the old state back. The table tests set a starting
 * state, subscribe to the cache's membership signal, run one call of the manager against a
 * scripted answer, then compare error, counts and signal values. The signal has to be recorded
 * before the call, because the state in between shows only in its values and not in the final
 * state. Work waits on test schedulers, so a test decides when each step happens.
 */
#include "SonbrixKit/core/foundation/SBError.h"
#include "tests/SonbrixKit/core/api/SonbrixManagerFixture.h"

#include <gtest/gtest.h>

namespace {

using platform::reactive::Signal;
using reactivetest::EventRecorder;
using sonbrixtest::ProviderAnswer;

const ProviderAnswer refused =
    ProviderAnswer::error(SBError::serverError(std::nullopt, 500, SBRequestCredentials::userToken));

class SBSonbrixManagerOptimisticTest : public sonbrixtest::SonbrixManagerTest {
 protected:
  // Every value the cache's membership signal of `id` and `type` sends, once what
  // was set before has been told.
  EventRecorder membership(const QString& id, const QString& type) {
    // The first run flushes notices of earlier changes, so they do not reach the new recorder. The
    // second delivers the present membership, which is why each expected list starts with the
    // state before the call.
    clock->runAll();
    const EventRecorder recorder = record(cache->idChanged(id, type));
    clock->runAll();
    return recorder;
  }
};

TEST_F(SBSonbrixManagerOptimisticTest, LikesShowAtOnceAndAFailedRequestPutsPostAndCacheBack) {
  struct Case {
    const char* name;
    bool like;
    bool likedBefore;
    // A like treats an unset count as 0, so the count then shows 1.
    std::optional<qint64> countBefore;
    bool cachedBefore;
    std::optional<ProviderAnswer> answer;  // none: the request never ends
    int requests;
    bool failed;
    bool likedAfter;
    std::optional<qint64> countAfter;
    QVariantList membership;  // the cache's signal, from before the call
  };
  const ProviderAnswer seven = ProviderAnswer::json(R"({"likesCount":7})");
  const ProviderAnswer zero = ProviderAnswer::json(R"({"likesCount":0})");
  // With a count of 3, a like shows 4 while it waits, 7 once the service has said so, and 3 again
  // after a refusal. The two "nothing sent" rows start with post and cache disagreeing: no request
  // goes out and the count stays, but the cache is still brought into line with the post.
  const Case cases[] = {
      {"like: the service's count wins", true, false, 3, false, seven, 1, false, true, 7, {false, true}},
      {"like refused: back as it was", true, false, 3, false, refused, 1, true, false, 3, {false, true, false}},
      {"like while waiting: one more", true, false, 3, false, std::nullopt, 1, false, true, 4, {false, true}},
      {"like without a count", true, false, std::nullopt, false, std::nullopt, 1, false, true, 1, {false, true}},
      {"liked already: nothing sent", true, true, 3, false, seven, 0, false, true, 3, {false, true}},
      {"unlike", false, true, 1, true, zero, 1, false, false, 0, {true, false}},
      {"unlike refused: back as it was", false, true, 1, true, refused, 1, true, true, 1, {true, false, true}},
      {"unlike while waiting: never below 0", false, true, 0, true, std::nullopt, 1, false, false, 0, {true, false}},
      {"not liked: nothing sent", false, false, 2, true, seven, 0, false, false, 2, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto post = this->post();
    post->isLiked = c.likedBefore;
    post->setLikesCount(c.countBefore);
    // The rows share one cache and the same post id, so a membership left by the row before would
    // falsify the next one.
    cache->clear();
    if (c.cachedBefore) cache->add(post->id, SBSessionCache::likeType);
    provider->answer("", "posts/..%2Fx/likes", c.answer.value_or(ProviderAnswer::never()));
    // Makes the request count below belong to this row alone.
    provider->clearRequests();
    const EventRecorder changes = membership(post->id, SBSessionCache::likeType);

    const EventRecorder recorder = run(c.like ? manager.postLike(post) : manager.postUnlike(post));

    EXPECT_EQ(provider->requestCount(), c.requests);
    // A request that never ends gives no error either, so its row expects the optimistic state to
    // stand.
    EXPECT_EQ(recorder.error().has_value(), c.failed);
    EXPECT_TRUE(recorder.values().isEmpty());
    EXPECT_EQ(post->isLiked, c.likedAfter);
    EXPECT_EQ(post->likesCount(), c.countAfter);
    // The last value of the expected signal is also the state the cache must end in, so one column
    // serves both checks.
    EXPECT_EQ(cache->contains(post->id, SBSessionCache::likeType), c.membership.last().toBool());
    EXPECT_EQ(changes.values(), c.membership);
  }
}

// Without an id there is nothing to address a request to, yet both calls complete and the count
// goes to 1 and back to 0.
TEST_F(SBSonbrixManagerOptimisticTest, APostWithoutAnIdIsLikedLocallyOnly) {
  auto post = std::make_shared<SBMediaPost>();
  EXPECT_TRUE(run(manager.postLike(post)).completed());
  EXPECT_EQ(post->likesCount(), 1);
  EXPECT_TRUE(run(manager.postUnlike(post)).completed());
  EXPECT_EQ(post->likesCount(), 0);
  EXPECT_EQ(provider->requestCount(), 0);
}

TEST_F(SBSonbrixManagerOptimisticTest, OnlyTheLikeStartsOnTheManagersBackgroundScheduler) {
  const auto background = std::make_shared<platform::reactive::TestScheduler>();
  // Hides the fixture's manager with one whose two schedulers can be run apart.
  SBSonbrixManager manager(provider, nullptr, session, cache, std::make_shared<SBRequestBuilder>(), settings, {},
                           {background, clock});
  provider->answerOthers(ProviderAnswer::never());
  auto liked = post();
  auto unliked = post();
  unliked->isLiked = true;
  record(manager.postLike(liked));
  record(manager.postUnlike(unliked));

  // Running the clock alone lets the unlike out, which makes one request. The like has not even
  // changed its post yet, since that work still waits on the background scheduler.
  clock->runAll();
  EXPECT_EQ(provider->requestCount(), 1);
  EXPECT_FALSE(liked->isLiked);
  background->runAll();
  clock->runAll();
  EXPECT_EQ(provider->requestCount(), 2);
  EXPECT_TRUE(liked->isLiked);
}

TEST_F(SBSonbrixManagerOptimisticTest, FollowsShowAtOnceAndAFailedRequestPutsCountAndCacheBack) {
  struct Case {
    const char* name;
    // Kept as a function so that the signal is made inside the loop, after the row's session and
    // cache state is in place.
    std::function<Signal(SBSonbrixManager&)> call;
    bool cachedBefore;
    bool refusedAnswer;
    qint64 countAfter;
    QVariantList membership;
  };
  // Each row starts from a count of 5: a follow gives 6, an unfollow 4, and a refusal returns to
  // 5. Following from a post adds one, not one for each of its three people.
  const Case cases[] = {
      {"follow", [](SBSonbrixManager& m) { return m.userFollow("a/b"); }, false, false, 6, {false, true}},
      {"follow refused", [](SBSonbrixManager& m) { return m.userFollow("a/b"); }, false, true, 5, {false, true, false}},
      {"follow from a post, owner and two collaborators: one more",
       [](SBSonbrixManager& m) { return m.postFollow(post()); },
       false,
       false,
       6,
       {false, true}},
      {"follow from a post refused",
       [](SBSonbrixManager& m) { return m.postFollow(post()); },
       false,
       true,
       5,
       {false, true, false}},
      {"unfollow", [](SBSonbrixManager& m) { return m.userUnfollow("a/b"); }, true, false, 4, {true, false}},
      {"unfollow refused",
       [](SBSonbrixManager& m) { return m.userUnfollow("a/b"); },
       true,
       true,
       5,
       {true, false, true}},
  };
  session->signedInId = "me";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows change the shared session, so the count is set anew each time.
    session->followingCount = 5;
    cache->clear();
    if (c.cachedBefore) cache->add("a/b", SBSessionCache::followType);
    provider->answerOthers(c.refusedAnswer ? refused : ProviderAnswer::json("{}"));
    const EventRecorder changes = membership("a/b", SBSessionCache::followType);

    const EventRecorder recorder = run(c.call(manager));

    EXPECT_EQ(recorder.error().has_value(), c.refusedAnswer);
    EXPECT_EQ(session->followingCount, c.countAfter);
    EXPECT_EQ(changes.values(), c.membership);
  }
}

TEST_F(SBSonbrixManagerOptimisticTest, ACollaborationRequestFlagChangesAtTheCallAndComesBackOnFailure) {
  provider->answerOthers(refused);
  auto post = this->post();

  // The signal is held without being run, to show that the call itself flips the flag. A like
  // differs: its post changes only when its signal's work runs.
  const Signal request = manager.postRequestToCollaborate(post);
  EXPECT_TRUE(post->collaborationRequested);
  EXPECT_TRUE(run(request).error());
  EXPECT_FALSE(post->collaborationRequested);

  // The failure above left the flag false, so it is set by hand to give the withdrawal something
  // to take back.
  post->collaborationRequested = true;
  const Signal withdrawal = manager.postRemoveRequestToCollaborate(post);
  EXPECT_FALSE(post->collaborationRequested);
  EXPECT_TRUE(run(withdrawal).error());
  EXPECT_TRUE(post->collaborationRequested);
}

}  // namespace
