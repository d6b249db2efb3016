/*
 * Exercises the rights and actions of a post's model with "me" signed in, and what other models of
 * the same post show afterwards. Two models of one post may wrap different records; likes and
 * follows pass between them through the session cache. The action signals do their work when
 * subscribed, so most tests wrap them in record(), while the test about crossing answers steps the
 * clock and the transport by hand. After a refused action the flags have to be back where they
 * were.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBProfileFeedModel.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/models/SBUserFeedModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::foundation::Error;
using platform::foundation::NotificationCenter;
using reactivetest::EventRecorder;

// Shared by the refusal tests; its text is what comes back from the failed signal's description().
const Error refused = Error::make("com.sonbrix", 3, "refused");

class FeedPostModelTest : public SocialModelTest {
 protected:
  // Ownership is judged against this user, so a post of "me" is the person's own and a post of
  // "you" is another's.
  void SetUp() override { signIn("me"); }

  // listManagesContent says whether the post sits in a list the person manages. Unless a test
  // passes it, the post counts as shown elsewhere.
  std::shared_ptr<SBFeedPostModel> modelOf(std::shared_ptr<SBMediaPost> mediaPost, bool listManagesContent = false) {
    return std::make_shared<SBFeedPostModel>(std::move(mediaPost), sessionModel, listManagesContent);
  }
  // Files the answer under the request's own method as well as its path, so a POST that likes and
  // a DELETE that unlikes get separate answers.
  void answer(const std::shared_ptr<SBSonbrixRequest>& request, const ProviderAnswer& answer) {
    provider->answer(request->HTTPMethod(), pathOf(request), answer);
  }
  SBRequestBuilder builder;
};

TEST_F(FeedPostModelTest, TheRightsFollowOwnershipCollaborationSettingsAndTheList) {
  struct Case {
    const char* name;
    QString owner;
    // On another's post, "always" lets the person collaborate and "request" lets them ask,
    // provided collaborationEnabled is set too. With it off, "always" grants neither.
    QString collaborationSetting;
    bool collaborationEnabled;
    bool collaborative;
    // Compared with the app's own schema, set to "vocalyne" below. An own post with "otherapp"
    // can't be imported, though it can still be deleted and managed.
    QString appScheme;
    bool importSetting;
    bool meCollaborating;
    // Decides the last two rights for a collaborator: with it they may hide the collaboration and
    // tag music, without it they may do neither.
    bool listManagesContent;
    // delete, manage, import, privacy, collaborate, request, hide, tag music
    std::array<bool, 8> rights;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"own post of this app", "me", "always", true, false, "vocalyne", true, false, false,
       {true, true, true, true, false, false, false, false}},
      {"own collaborative post", "me", "always", true, true, "vocalyne", true, false, false,
       {true, true, true, false, false, false, false, false}},
      {"own post of another app", "me", "", false, false, "otherapp", true, false, false,
       {true, true, false, true, false, false, false, false}},
      {"own post, importing off", "me", "", false, false, "vocalyne", false, false, false,
       {true, true, false, true, false, false, false, false}},
      {"another's post on request", "you", "request", true, false, "vocalyne", true, false, false,
       {false, false, false, false, false, true, false, false}},
      {"another's post always open", "you", "always", true, false, "vocalyne", true, false, false,
       {false, false, false, false, true, false, false, false}},
      {"collaboration off in the app", "you", "always", false, false, "vocalyne", true, false, false,
       {false, false, false, false, false, false, false, false}},
      {"my collaboration in a managing list", "you", "", false, true, "vocalyne", true, true, true,
       {false, false, false, false, false, false, true, true}},
      {"my collaboration elsewhere", "you", "", false, true, "vocalyne", true, true, false,
       {false, false, false, false, false, false, false, false}},
  };
  // clang-format on
  settings->setSonbrixAppSchema("vocalyne");
  // The cases are best read in pairs. The first two differ just in collaborative, and the
  // collaborative post loses the right to change privacy and nothing else.
  for (const Case& c : cases) {
    settings->setCanImport(c.importSetting);
    auto record = post("p1", c.owner);
    record->userCollaborationSettings = c.collaborationSetting;
    record->collaborative = c.collaborative;
    record->appLinks = std::make_shared<SBMediaPostAppLinks>();
    // The links are reached through a pointer, so the object has to be made before its fields are
    // set.
    record->appLinks->collaborationEnabled = c.collaborationEnabled;
    record->appLinks->setSchema(c.appScheme);
    if (c.meCollaborating) record->collaborators << SBCollaborator::withProfileID("me");

    const auto model = modelOf(record, c.listManagesContent);

    // The order must match the comment on Case::rights. A swapped pair would still compile and
    // compare the wrong rights.
    const std::array<bool, 8> rights = {model->canDelete(),
                                        model->canManage(),
                                        model->canImport(),
                                        model->canChangePrivacy(),
                                        model->canCollaborate(),
                                        model->canRequestCollaborate(),
                                        model->canHideCollaboration(),
                                        model->canTagMusic()};
    EXPECT_EQ(rights, c.rights) << c.name;
  }
}

TEST_F(FeedPostModelTest, ALikeReachesEveryModelOfThePostThroughTheSessionCache) {
  answer(builder.buildPostLike("p1"), ProviderAnswer::json(R"({"likesCount": 4})"));
  answer(builder.buildPostUnLike("p1"), ProviderAnswer::json(R"({"likesCount": 3})"));
  // feed and detail wrap separate records, so a like made on one can reach the other only through
  // the cache. other is a different post and shows that the like is kept for p1 alone.
  const auto feed = modelOf(post("p1", "you"));
  const auto detail = modelOf(post("p1", "you"));  // another record of the same post
  const auto other = modelOf(post("p2", "you"));

  record(feed->like());
  EXPECT_TRUE(feed->isLiked());
  EXPECT_TRUE(detail->isLiked()) << "without a reload";
  EXPECT_FALSE(other->isLiked());
  EXPECT_EQ(provider->lastRequest().method, "POST");

  // The same method undoes the like, because the model is liked by now; the DELETE below confirms
  // which request went out.
  record(feed->like());
  EXPECT_FALSE(feed->isLiked());
  EXPECT_FALSE(detail->isLiked()) << "its own record never said liked";
  EXPECT_EQ(provider->lastRequest().method, "DELETE");
}

// A record of the post read before the service had the like (the list read again
// while the like waited for a new account) counts the like too, until it is undone.
TEST_F(FeedPostModelTest, ARecordReadBeforeTheLikeArrivedCountsItUntilItIsUndone) {
  answer(builder.buildPostLike("p1"), ProviderAnswer::json(R"({"likesCount": 2})"));
  answer(builder.buildPostUnLike("p1"), ProviderAnswer::json(R"({"likesCount": 1})"));
  auto liked = post("p1", "you");
  liked->setLikesCount(1);
  auto older = post("p1", "you");
  older->setLikesCount(1);
  // Both records start at 1. The like is answered with 2, which the model that sent it shows
  // directly.
  const auto feed = modelOf(liked);
  record(feed->like());
  EXPECT_EQ(feed->likesCount(), 2);

  // Built after the like, from a record that still says 1 and not liked. The cached like raises it
  // to 2 until the unlike brings it back to 1.
  const auto reread = modelOf(older);
  EXPECT_TRUE(reread->isLiked());
  EXPECT_EQ(reread->likesCount(), 2);
  record(feed->like());
  EXPECT_FALSE(reread->isLiked());
  EXPECT_EQ(reread->likesCount(), 1);
}

// A read of the post sent before the person's like or unlike reached the service may
// answer it as it was before: the heart and count stay as the person left them
// whichever answer comes first, and only a read sent after the change ended shows
// what the service says.
TEST_F(FeedPostModelTest, AReadAnsweredAcrossALikeOrUnlikeShowsTheHeartAndCountThePersonLeft) {
  // One way of reading the post again: the request it sends, so that an answer can be put there,
  // and a maker for the list that sends it.
  struct Screen {
    const char* name;
    std::shared_ptr<SBSonbrixRequest> request;
    // Tells the shape of the answer: a page wraps its posts in a "data" array, while the post
    // screen gets the bare post.
    bool page;
    std::function<std::shared_ptr<SBFeedModel>(std::shared_ptr<SBSessionModel>)> make;
  };
  const Screen feed{"feed page", builder.buildUserFeed(std::nullopt), true,
                    [](auto sessionModel) { return std::make_shared<SBUserFeedModel>(sessionModel); }};
  const Screen postScreen{"post screen", builder.buildPostGet("p1"), false, [](auto sessionModel) {
                            return std::make_shared<SBSinglePostModel>(sessionModel, QStringLiteral("p1"));
                          }};
  const Screen grid{"profile grid", builder.buildUserPosts("you", std::nullopt), true,
                    [](auto sessionModel) { return SBProfileFeedModel::allPosts(sessionModel, "you", false); }};
  // The first two send the read before the change and differ in which is answered first. The third
  // sends the read while the change still waits, and the last sends it once the change is over.
  enum class Order { readAnsweredWhileChangeWaits, changeAnsweredFirst, readSentWhileChangeWaits, readSentAfterChange };
  struct Shown {
    bool liked;
    qint64 count;
  };
  struct Case {
    // Refers to the screens declared above, which must outlive the table of cases.
    const Screen& screen;
    bool like;
    Order order;
    Shown read;  // what the service answers the read
    // What the screen's post should show at the end. It differs from the read's answer except in
    // the last case, where the read was sent after the change.
    Shown expected;
  };
  // Before the change the post is liked by 5 (unlike) or not liked by 5 (like); the
  // service answers the change with 4 or 6.
  const Case cases[] = {
      {feed, false, Order::readAnsweredWhileChangeWaits, {true, 5}, {false, 4}},
      {feed, false, Order::changeAnsweredFirst, {true, 5}, {false, 4}},
      {postScreen, false, Order::readSentWhileChangeWaits, {true, 5}, {false, 4}},
      {grid, false, Order::changeAnsweredFirst, {true, 5}, {false, 4}},
      {postScreen, true, Order::changeAnsweredFirst, {false, 5}, {true, 6}},
      {feed, true, Order::readAnsweredWhileChangeWaits, {false, 5}, {true, 6}},
      {grid, false, Order::readSentAfterChange, {true, 9}, {true, 9}},
  };
  // For example, feed with changeAnsweredFirst: both requests wait, the unlike is answered with 4
  // after 1 second, and the read answers liked by 5 after 2 seconds. That read was sent too early
  // to know, so the feed must show not liked and 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.name << (c.like ? " like " : " unlike ") << int(c.order));
    const bool readFirst = c.order == Order::readAnsweredWhileChangeWaits || c.order == Order::changeAnsweredFirst;
    // The read is answered after 1 second in the first order and after 2 in the others. The change
    // below takes the other second, so the two answers never fall together.
    const double readAt = c.order == Order::readAnsweredWhileChangeWaits ? 1 : 2;
    const QJsonObject answered{
        {"videoID", "p1"}, {"profileID", "you"}, {"isLiked", c.read.liked}, {"likesCount", c.read.count}};
    const QJsonObject body = c.screen.page ? QJsonObject{{"data", QJsonArray{answered}}} : answered;
    answer(c.screen.request, ProviderAnswer::json(QJsonDocument(body).toJson()).after(readAt));
    const QByteArray changed = c.like ? R"({"likesCount": 6})" : R"({"likesCount": 4})";
    answer(c.like ? builder.buildPostLike("p1") : builder.buildPostUnLike("p1"),
           ProviderAnswer::json(changed).after(readAt == 1 ? 2 : 1));
    // All cases use p1, so a like or unlike remembered from the previous case would alter this
    // one.
    cache->clear();
    auto own = post("p1", "you");
    // The person's own model starts in the state before the change, so that like() goes in the
    // direction the case asks for.
    own->isLiked = !c.like;
    own->setLikesCount(5);
    const auto person = modelOf(own);

    const auto screen = c.screen.make(sessionModel);
    EventRecorder read;
    // Subscribes and drains the clock without advancing the transport, so the read is under way
    // but not answered yet.
    const auto sendRead = [&] {
      read.record(screen->next());
      clock->runAll();
    };
    if (readFirst) sendRead();
    EventRecorder change;
    change.record(person->like());
    clock->runAll();
    // Finishes the change completely, answer included, before the read goes out. In the other
    // orders it is still waiting at this point.
    if (c.order == Order::readSentAfterChange) run();
    if (!readFirst) sendRead();
    // Moves one second at a time and drains the clock after each step, so the models take the
    // first answer before the second arrives.
    for (int second = 0; second < 2; ++second) {
      transport->advanceBy(1);
      clock->runAll();
    }
    run();

    ASSERT_TRUE(change.completed());
    // Stops here if either request never came through; the checks below would otherwise compare
    // nothing.
    ASSERT_TRUE(read.completed() || !read.values().isEmpty());
    // Picks the post out of the page and passes over rows of other kinds. It stays null when the
    // page has no post, which the ASSERT after the loop catches.
    std::shared_ptr<SBFeedPostModel> shown;
    for (const QVariant& item : read.values().value(0).toList()) {
      if (auto model = std::dynamic_pointer_cast<SBFeedPostModel>(item.value<std::shared_ptr<SBBaseModel>>()))
        shown = model;
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->isLiked(), c.expected.liked);
    EXPECT_EQ(shown->likesCount(), c.expected.count);
    // The person's own model keeps its change in each order, even in the last case, where the
    // screen's later read says liked by 9.
    EXPECT_EQ(person->isLiked(), c.like);
  }
}

TEST_F(FeedPostModelTest, FollowTogglesOnEachSubscriptionAndARefusedFollowPutsTheFlagBack) {
  // A follow is sent for the post and an unfollow for its owner, so two different requests need
  // answers.
  answer(builder.buildPostFollow(*post("p1", "you")), ProviderAnswer::json("{}"));
  answer(builder.buildUserUnFollow("you"), ProviderAnswer::json("{}"));
  const auto model = modelOf(post("p1", "you"));
  // One signal is kept and subscribed three times. Whether it follows or unfollows is decided at
  // each subscription, not when it is made.
  const platform::reactive::Signal follow = model->follow();

  record(follow);
  EXPECT_TRUE(model->isFollowed());
  // The cache files a follow under the owner's id, not the post's, since it is the user who is
  // followed.
  EXPECT_TRUE(cache->contains("you", SBSessionCache::followType));
  record(follow);
  EXPECT_FALSE(model->isFollowed());
  EXPECT_FALSE(model->mediaPost()->isFollowed);

  // The model is unfollowed by now, so the next subscription is a follow again, this time refused.
  answer(builder.buildPostFollow(*post("p1", "you")), ProviderAnswer::error(refused));
  const EventRecorder failed = record(follow);
  EXPECT_EQ(failed.error()->description(), "refused");
  EXPECT_FALSE(model->isFollowed());
  // The flag is checked on the record too, because the model and the record behind it both have to
  // go back.
  EXPECT_FALSE(model->mediaPost()->isFollowed);
}

TEST_F(FeedPostModelTest, ARefusedCollaborationRequestPutsTheFollowBackAndAnAnsweredOneIsNotSentTwice) {
  const auto model = modelOf(post("p1", "you"));
  answer(builder.buildPostRequestCollaborate("p1"), ProviderAnswer::error(refused));

  // A request to collaborate also follows the owner, so a refusal has to undo the follow in the
  // model and in the cache as well as the request itself.
  EXPECT_TRUE(record(model->requestToCollaborate()).error());
  EXPECT_FALSE(model->isFollowed());
  EXPECT_FALSE(cache->contains("you", SBSessionCache::followType));
  EXPECT_FALSE(model->mediaPost()->collaborationRequested);

  answer(builder.buildPostRequestCollaborate("p1"), ProviderAnswer::json("{}"));
  // The same signal is subscribed twice. The first subscription sends the request and the second
  // must notice that it was answered.
  const platform::reactive::Signal request = model->requestToCollaborate();
  record(request);
  EXPECT_TRUE(model->isFollowed());
  EXPECT_TRUE(cache->contains("you", SBSessionCache::followType));
  const int sent = provider->requestCount();
  // Completes without an error although nothing is sent, so a caller can't tell a repeat from a
  // first success.
  EXPECT_TRUE(record(request).completed());
  EXPECT_EQ(provider->requestCount(), sent) << "already requested";
}

TEST_F(FeedPostModelTest, PromotingOnlyAnotherUsersPromotionAndARefusalPutsTheFlagBack) {
  // Already promoted by the person signed in, so promotePost() has nothing to do and completes
  // without a request.
  auto mine = post("p1", "you");
  mine->promoted = true;
  mine->promotingUser = std::make_shared<SBMediaPostCommentMention>();
  mine->promotingUser->setUserID("me");
  EXPECT_TRUE(record(modelOf(mine)->promotePost()).completed());
  EXPECT_EQ(provider->requestCount(), 0) << "already promoted by me";

  const auto model = modelOf(post("p2", "you"));
  answer(builder.buildPostPromote("p2"), ProviderAnswer::error(refused));
  EXPECT_TRUE(record(model->promotePost()).error());
  EXPECT_FALSE(model->mediaPost()->promoted);

  answer(builder.buildPostPromote("p2"), ProviderAnswer::json("{}"));
  // The same model is used after its refusal, which shows that the flag put back leaves room for
  // another try.
  record(model->promotePost());
  EXPECT_TRUE(model->mediaPost()->promoted);
}

TEST_F(FeedPostModelTest, TheDeletionNoticeFollowsOnlyASuccessfulDeleteHideOrUnpromote) {
  struct Case {
    const char* name;
    std::shared_ptr<SBSonbrixRequest> request;
    // Takes the model by reference, as each round builds a new one and the table is made before
    // any of them.
    std::function<platform::reactive::Signal(SBFeedPostModel&)> action;
  };
  const std::vector<Case> cases = {
      {"delete", builder.buildPostDelete("p1"), [](SBFeedPostModel& m) { return m.deletePost(); }},
      {"hide", builder.buildPostHide("p1"), [](SBFeedPostModel& m) { return m.hideCollab(); }},
      {"unpromote", builder.buildPostUnpromote("p1"), [](SBFeedPostModel& m) { return m.unPromotePost(); }},
  };
  QStringList notices;
  // Declared after notices, so it is destroyed before the list its callback writes to.
  const auto observation = NotificationCenter::defaultCenter().addObserver(
      SBFeedPostModel::feedPostDeletedNotification, nullptr, nullptr, [&](const platform::foundation::Notification& n) {
        notices << n.userInfo.value(SBFeedPostModel::feedPostIdKey).toString();
      });
  for (const Case& c : cases) {
    for (const bool succeeds : {false, true}) {
      // Emptied for each attempt, so a notice from the round before can't pass for one from this
      // round.
      notices.clear();
      // One record suits all three actions: it belongs to the person and is promoted by them, so
      // there is something to delete, hide or unpromote.
      auto record = post("p1", "me");
      record->promoted = true;
      record->promotingUser = std::make_shared<SBMediaPostCommentMention>();
      record->promotingUser->setUserID("me");
      const auto model = modelOf(record);
      answer(c.request, succeeds ? ProviderAnswer::json("{}") : ProviderAnswer::error(refused));

      const EventRecorder done = this->record(c.action(*model));

      EXPECT_EQ(done.completed(), succeeds) << c.name;
      // A success gives exactly one notice with the post's id; a refusal gives none, so lists keep
      // showing the post.
      EXPECT_EQ(notices, succeeds ? QStringList{"p1"} : QStringList())
          << c.name << (succeeds ? " succeeding" : " failing");
    }
  }
}

TEST_F(FeedPostModelTest, AFailedUnpromoteKeepsThePostPromoted) {
  auto record = post("p1", "you");
  record->promoted = true;
  record->promotingUser = std::make_shared<SBMediaPostCommentMention>();
  record->promotingUser->setUserID("me");
  answer(builder.buildPostUnpromote("p1"), ProviderAnswer::error(refused));

  EXPECT_TRUE(this->record(modelOf(record)->unPromotePost()).error());

  // The model was given a pointer to this same record, so the flag can be read here although the
  // model is already gone.
  EXPECT_TRUE(record->promoted);
}

}  // namespace
}  // namespace sonbrixtest
