/*
 * Tests the model of a person: following, blocking, the collaboration setting, the playlist,
 * fetching and the ties to the signed-in user. Most tests sign in, set the provider's answer for
 * one built request, subscribe through record() and then compare the model, the session and the
 * requests sent. Follow state is shared by user id through the session's cache, so several models
 * of one person change together. Follows and collaboration settings change before the service
 * answers and are put back on refusal, which is why the answers are chosen as never, accepted or
 * refused.
 */
#include "SonbrixKit/people/SBUserModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "tests/SonbrixKit/core/api/UploadStandIn.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::foundation::Error;

const Error refused = Error::make("com.sonbrix", 3, "refused");

class SBUserModelTest : public SocialModelTest {
 protected:
  // Takes both method and path from a built request, so a test names the call it means and not its
  // address.
  void answer(const std::shared_ptr<SBSonbrixRequest>& request, const ProviderAnswer& answer) {
    provider->answer(request->HTTPMethod(), pathOf(request), answer);
  }
  std::shared_ptr<SBUserModel> other(const QString& id, bool following = false) {
    return std::make_shared<SBUserModel>(sessionModel, id, following);
  }
  // The signed-in user's record with another collaboration setting.
  void setSessionCollaboration(const QString& value) {
    // A copy is changed and set as a whole, so the session sees a new user and not a silent edit
    // of the one it holds.
    auto user = std::make_shared<QXKUser>(*session->user());
    user->collaborationSettings = value;
    session->setUser(user);
    run();
  }
  // Counts only the requests that send the playlist, so other traffic does not disturb the
  // expectations.
  int playlistWrites() const {
    int writes = 0;
    for (const auto& request : provider->requests()) writes += request.path == "playlist/posts" ? 1 : 0;
    return writes;
  }
  SBRequestBuilder builder;
};

TEST_F(SBUserModelTest, AFollowTurnsEveryModelOfThePersonAtOnceAndARefusalTurnsThemBack) {
  signIn("me");
  const auto onList = other("you");
  const auto onCard = other("you");
  const auto someoneElse = other("them");

  // The request stays open for good, so whatever the models show next cannot come from an answer.
  answer(builder.buildUserFollow("you"), ProviderAnswer::never());
  record(onList->follow());
  EXPECT_TRUE(onList->isFollowing()) << "before the service answers";
  EXPECT_TRUE(onCard->isFollowing());
  EXPECT_FALSE(someoneElse->isFollowing());

  // A second model of the person someoneElse stands for. Checking both after the refusal shows
  // that the shared state is put back, and not just the model that asked.
  const auto fresh = other("them");
  answer(builder.buildUserFollow("them"), ProviderAnswer::error(refused));
  const auto refusal = record(fresh->follow());
  ASSERT_TRUE(refusal.error());
  EXPECT_EQ(refusal.error()->code, refused.code);
  EXPECT_FALSE(fresh->isFollowing()) << "the refused follow is put back";
  EXPECT_FALSE(someoneElse->isFollowing());
}

// The follow of a post's owner tells the analytics exactly these five properties; an
// untagged post of no known owner says so in words of its own.
TEST_F(SBUserModelTest, AFollowFromAPostTracksWhoWhereAndFromWhichList) {
  const auto analytics = std::make_shared<RecordingAnalytics>();
  QXAAnalytics::configureHostTrack().setDelegate(analytics);
  signIn("me");
  struct Case {
    QString source;
    QString owner;
    bool promoted;
    QVariantMap tracked;
  };
  const Case cases[] = {
      {"Discover",
       "you",
       true,
       {{"requestAPI", "Discover"},
        {"ownerId", "you"},
        {"postIsPromoted", true},
        {"postItemDisplayIndex", 4},
        {"Container", "feedPost"}}},
      {"",
       "",
       false,
       {{"requestAPI", "Not tracked"},
        {"ownerId", "Unknown"},
        {"postIsPromoted", false},
        {"postItemDisplayIndex", 4},
        {"Container", "feedPost"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    const auto shown = post("p1", c.owner);
    shown->setRequestedFrom(c.source);
    shown->promoted = c.promoted;
    // The model's id is "you" in both cases, but the second post has no owner. The "Unknown"
    // tracked there shows that ownerId is taken from the post.
    const auto owner = other("you");
    owner->setUserPresentedIndex(4);
    answer(builder.buildPostFollow(*shown), ProviderAnswer::never());
    // Events of the earlier case stay in the recorder, so the wait below is for exactly one more
    // than there were before.
    const qsizetype before = analytics->events("[SB]Followed user").size();
    record(owner->follow(shown));
    run();
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return analytics->events("[SB]Followed user").size() == before + 1; }));
    EXPECT_EQ(analytics->events("[SB]Followed user").last(), c.tracked);
    // The unanswered follow leaves "you" in the follow set. Without this removal the second case
    // would start as already followed and its follow() would be an unfollow.
    cache->remove("you", SBSessionCache::followType);
  }
  // The recorder is local to this test, so the shared delegate is cleared before it goes out of
  // scope.
  QXAAnalytics::configureHostTrack().setDelegate({});
}

TEST_F(SBUserModelTest, TheCreatorsFlagWinsUntilTheFollowSetNextChanges) {
  signIn("me");
  const auto followed = other("you", true);
  run();
  EXPECT_TRUE(followed->isFollowing()) << "the cache does not hold the id, the creator's flag stands";
  // Adding and removing leaves the set as it was, but the set has changed in between, and from
  // then on the model goes by the set and no longer by the flag it was made with.
  cache->add("you", SBSessionCache::followType);
  cache->remove("you", SBSessionCache::followType);
  run();
  EXPECT_FALSE(followed->isFollowing());
}

TEST_F(SBUserModelTest, FollowWithoutARegisteredUserFailsBeforeAnyRequest) {
  const auto you = other("you");
  // Both forms of follow(), with and without a post, have to fail alike. Nobody has signed in, so
  // the refusal comes from the model and the request count stays 0.
  for (const auto& follow : {you->follow(), you->follow(post("p1", "you"))}) {
    const auto attempt = record(follow);
    ASSERT_TRUE(attempt.error());
    EXPECT_EQ(attempt.error()->code, SBSessionError::actionNotPossible().code);
    EXPECT_EQ(attempt.error()->domain, "com.sonbrix.core.SBSessionErrorDomain");
  }
  EXPECT_EQ(provider->requestCount(), 0);
}

TEST_F(SBUserModelTest, ARefusedCollaborationPatchPutsTheEarlierSettingBack) {
  signIn("me");
  // Starts from a known "off", so that the setting put back can be told from the "always" that is
  // tried.
  setSessionCollaboration(SBUserModel::collaborationOffValue);
  const auto me = SBUserModel::withCurrentUserSessionModel(sessionModel);
  // Answers are matched by method and path, so a patch built from the present user also catches
  // the one that will carry the new setting.
  answer(builder.buildUserPatch(*session->user()), ProviderAnswer::error(refused));

  const auto patch = record(me->collaborationAlways());

  ASSERT_TRUE(patch.error());
  EXPECT_EQ(provider->lastRequest().method, "PATCH");
  // Shows that the new value really went out, so the "off" below is a value restored and not one
  // that was never changed.
  EXPECT_EQ(provider->lastRequest().body->value("allowCollaboration").toString(), "always");
  EXPECT_EQ(session->user()->collaborationSettings, "off");
  EXPECT_EQ(me->collaborationSettings(), "off");
}

TEST_F(SBUserModelTest, AnAcceptedCollaborationPatchBecomesTheSessionsUser) {
  signIn("me");
  const auto me = SBUserModel::withCurrentUserSessionModel(sessionModel);
  answer(builder.buildUserPatch(*session->user()),
         ProviderAnswer::json(R"({"profileID": "me", "username": "me", "allowCollaboration": "request"})"));
  EXPECT_TRUE(record(me->collaborationRequest()).completed());
  EXPECT_EQ(me->collaborationSettings(), "request");

  // Someone is signed in, but this model is of another person, so the patch fails with the
  // no-session error and the session's setting stays.
  const auto notMine = record(other("you")->collaborationOff());
  ASSERT_TRUE(notMine.error());
  EXPECT_EQ(notMine.error()->code, SBSessionError::noActiveSession().code);
  EXPECT_EQ(session->user()->collaborationSettings, "request") << "another user's model changes nothing";
}

TEST_F(SBUserModelTest, APlaylistTakesPostsUntilItHoldsFifty) {
  signIn("me");
  answer(builder.buildUserAddPlaylist({}), ProviderAnswer::json("{}"));
  struct Case {
    int held;
    bool sent;
  };
  // The limit lies between 49 and 50: with 49 held the post goes in and makes 50, with 50 or 51
  // nothing is sent. A full playlist still completes without an error, so the count of writes is
  // what tells the cases apart.
  for (const Case& c : {Case{0, true}, Case{20, true}, Case{49, true}, Case{50, false}, Case{51, false}}) {
    const auto me = SBUserModel::withCurrentUserSessionModel(sessionModel);
    QStringList held;
    for (int index = 0; index < c.held; ++index) held << QStringLiteral("p%1").arg(index);
    me->setUserPlaylist(held);
    // Forgets the requests of the previous case; the count below would otherwise add up over the
    // loop.
    provider->clearRequests();
    const auto added = record(me->addToPlaylist(*post("new", "you"), 0));
    EXPECT_TRUE(added.completed()) << c.held;
    EXPECT_EQ(playlistWrites(), c.sent ? 1 : 0) << c.held;
    EXPECT_EQ(me->userPlaylist()->size(), c.sent ? c.held + 1 : c.held) << c.held;
    // The post is inserted at index 0 and the held ids are "p0", "p1" and so on, so "new" comes
    // first only if it was added. The cases that are not sent hold at least 50 posts, and the sent
    // ones at least the new one, so first() has an element to return.
    EXPECT_EQ(me->userPlaylist()->first() == "new", c.sent) << c.held;
  }
}

TEST_F(SBUserModelTest, APlaylistNeverHoldsAPostTwiceAndRemovingSendsTheRest) {
  signIn("me");
  answer(builder.buildUserAddPlaylist({}), ProviderAnswer::json("{}"));
  const auto me = SBUserModel::withCurrentUserSessionModel(sessionModel);
  // The list is handed over with "a" in it twice. Removing "a" takes out both and leaves only "b",
  // in a single write.
  me->setUserPlaylist(QStringList{"a", "b", "a"});
  // The post is already held, so nothing is written, and the index 9 beyond the end of the list
  // plays no part.
  record(me->addToPlaylist(*post("b", "you"), 9));
  EXPECT_EQ(playlistWrites(), 0);
  record(me->removeFromPlaylist(*post("a", "you")));
  EXPECT_EQ(*me->userPlaylist(), QStringList{"b"});
  record(me->removeFromPlaylist(*post("zz", "you")));
  EXPECT_EQ(playlistWrites(), 1) << "removing what is not there sends nothing";
}

TEST_F(SBUserModelTest, TheFactoriesNeedAnIdAndCarryTheRecordsNameAndPicture) {
  QXKUser anonymous;
  // A name alone is not enough: without an id the factory gives no model.
  anonymous.username = "nobody";
  EXPECT_FALSE(SBUserModel::fromUser(anonymous, sessionModel));
  SBCollaborator noProfile;
  noProfile.username = "ghost";
  EXPECT_FALSE(SBUserModel::fromCollaborator(noProfile, sessionModel));

  // Within this test the name hides the fixture's record() function.
  auto record = post("p1", "owner");
  record->isFollowed = true;
  record->setUsername("olga");
  record->setUserProfileImageURL(QUrl("https://pictures.test/olga.png"));
  const auto owner = SBUserModel::fromMediaPost(*record, sessionModel);
  EXPECT_EQ(owner->profileId(), "owner");
  EXPECT_TRUE(owner->isFollowing());
  EXPECT_EQ(owner->username(), "olga");
  EXPECT_EQ(owner->profileImageUrl(), QUrl("https://pictures.test/olga.png"));
  EXPECT_EQ(owner->requestedFromAPI(), "Not tracked");
}

TEST_F(SBUserModelTest, TheSignedInUsersModelFollowsSignInAndSignOut) {
  // Made before anyone signs in, so the id and name read later must have followed the session.
  const auto me = SBUserModel::withCurrentUserSessionModel(sessionModel);
  // Subscribed before the sign-in, so it sees each change of ownership; the checks read only the
  // latest value.
  reactivetest::EventRecorder ownership;
  ownership.record(me->isLoggedInUser());
  signIn("me");
  EXPECT_EQ(me->profileId(), "me");
  EXPECT_EQ(me->username(), "me");
  EXPECT_TRUE(me->userIsLoggedInUser());
  EXPECT_TRUE(ownership.values().last().toBool());

  session->setUser(nullptr);
  // Lets the sign-out reach the model before its id is read.
  run();
  EXPECT_TRUE(me->profileId().isEmpty());
  EXPECT_FALSE(me->userIsLoggedInUser());
  EXPECT_FALSE(ownership.values().last().toBool());
}

TEST_F(SBUserModelTest, FetchFillsTheProfileAndSkipsAModelWithoutAnId) {
  signIn("me");
  // A model without an id completes at once and sends nothing, so callers need not treat it as a
  // failure.
  EXPECT_TRUE(record(other("")->fetch()).completed());
  EXPECT_EQ(provider->requestCount(), 0);

  answer(builder.buildUserGet("you"),
         ProviderAnswer::json(R"({"profileID": "you", "username": "yan", "followersCount": 7,
                                  "followingCount": 2, "isBlocked": true, "instruments": ["Cello"]})"));
  const auto you = other("you");
  const auto fetched = record(you->fetch());
  EXPECT_TRUE(fetched.completed());
  // The signal carries no values: the profile is read from the model once the fetch has completed.
  EXPECT_TRUE(fetched.values().isEmpty());
  EXPECT_EQ(you->username(), "yan");
  EXPECT_EQ(you->counts().followedBy, 7);
  EXPECT_EQ(you->counts().follows, 2);
  // An absent count differs from 0, so a page can tell a number that was not sent from one that is
  // zero.
  EXPECT_FALSE(you->counts().collaborates) << "a count the service did not send stays absent";
  EXPECT_TRUE(you->isBlocked());
  EXPECT_EQ(you->instrumentArray(), QStringList{"Cello"});
}

// A page's followers number follows a Follow and an Unfollow at once, and a refused
// follow puts it back.
TEST_F(SBUserModelTest, TheFollowersCountFollowsAFollowAndAnUnfollow) {
  signIn("me");
  answer(builder.buildUserGet("you"), ProviderAnswer::json(R"({"profileID": "you", "followersCount": 2})"));
  answer(builder.buildUserFollow("you"), ProviderAnswer::json("{}"));
  answer(builder.buildUserUnFollow("you"), ProviderAnswer::json("{}"));
  const auto you = other("you");
  record(you->fetch());
  ASSERT_EQ(you->counts().followedBy, 2);
  int shown = 0;
  // A subscriber first gets the present profile, which skip(1) drops, so only later changes are
  // counted. The recorder is kept in a variable so that the subscription lasts for the rest of the
  // test.
  const auto shows = record(you->profileSignal().skip(1).doNext([&](const QVariant&) { ++shown; }));

  record(you->follow());
  EXPECT_EQ(you->counts().followedBy, 3);
  // follow() on someone already followed is an unfollow, so the count goes from 2 to 3 and back to
  // 2, with one notice for each step.
  record(you->follow());
  EXPECT_EQ(you->counts().followedBy, 2);
  EXPECT_EQ(shown, 2) << "the page is told of each change";

  // Replaces the accepting answer for the same request. The follow is refused this time, so the
  // count must end at the 2 it started from.
  answer(builder.buildUserFollow("you"), ProviderAnswer::error(refused));
  record(you->follow());
  EXPECT_EQ(you->counts().followedBy, 2) << "the refused follow is put back";
}

TEST_F(SBUserModelTest, BlockTwiceBlocksThenUnblocksOnTheAnswers) {
  signIn("me");
  answer(builder.buildUserBlock("you"), ProviderAnswer::json("{}"));
  answer(builder.buildUserUnblock("you"), ProviderAnswer::json("{}"));
  const auto you = other("you");
  const auto blocked = record(you->block());
  EXPECT_EQ(blocked.values(), QVariantList{true});
  EXPECT_TRUE(you->isBlocked());
  // block() goes by the present state: the person is blocked now, so the second call sends the
  // unblock request.
  record(you->block());
  EXPECT_FALSE(you->isBlocked());
  EXPECT_EQ(provider->lastRequest().method, "DELETE");
  EXPECT_EQ(provider->lastRequest().path, "users/you/unblock");
}

}  // namespace
}  // namespace sonbrixtest
