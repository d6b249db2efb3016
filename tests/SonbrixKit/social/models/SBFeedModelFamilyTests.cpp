/*
 * Runs the single post, user, profile and liked posts lists against scripted provider answers and
 * checks the items, the paging state and the requests that result. A typical case builds a request
 * with SBRequestBuilder to find its path, puts an answer there, subscribes to next() through
 * record() and reads the first recorded page. The collaboration row comes from a maker in
 * SBFeatureModels, which the fixture installs before each test and takes out afterwards.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBFeedUsersModel.h"
#include "SonbrixKit/social/models/SBLikedPostsFeedModel.h"
#include "SonbrixKit/social/models/SBProfileFeedModel.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using reactivetest::EventRecorder;

// What an item model stands for: "post <id>", "join <id>" or "user <id>".
class StandInJoinRow : public SBBaseModel {
 public:
  StandInJoinRow(std::shared_ptr<SBSessionModel> sessionModel, QString postId)
      : SBBaseModel(std::move(sessionModel)), postId(std::move(postId)) {}
  // The id of the post the row was made for, which itemsOf() prints to show that the right post
  // was handed over.
  QString postId;
};

QStringList itemsOf(const QVariant& page) {
  QStringList items;
  for (const QVariant& item : page.toList()) {
    // A variant that holds something else gives a null pointer here, fails both casts and is
    // listed as "other".
    const auto model = item.value<std::shared_ptr<SBBaseModel>>();
    if (const auto post = std::dynamic_pointer_cast<SBFeedPostModel>(model)) {
      items << "post " + post->mediaPost()->id;
    } else if (const auto join = std::dynamic_pointer_cast<StandInJoinRow>(model)) {
      items << "join " + join->postId;
    } else {
      // Unexpected items are named rather than skipped, so they show up as a difference in the
      // comparison.
      items << "other";
    }
  }
  return items;
}

class FeedModelFamilyTest : public SocialModelTest {
 protected:
  void SetUp() override {
    // The subject must hold a post that is not null, because the maker reads its id at once.
    SBFeatureModels::install(SBFeatureModels::Kind::JoinCollaboration, [](std::shared_ptr<SBSessionModel> sessionModel,
                                                                          const QVariant& subject) {
      return std::make_shared<StandInJoinRow>(sessionModel, subject.value<std::shared_ptr<SBMediaPost>>()->id);
    });
  }
  // The installed maker outlives the fixture unless it is removed here.
  void TearDown() override { SBFeatureModels::install(SBFeatureModels::Kind::JoinCollaboration, nullptr); }

  SBRequestBuilder builder;
};

TEST_F(FeedModelFamilyTest, ASinglePostOpenToCollaborationGetsAJoinRowUnlessItIsPublic) {
  struct Case {
    const char* name;
    bool collaborative;
    bool featured;
    QStringList items;
  };
  const std::vector<Case> cases = {
      {"open, not public", true, false, {"join p1", "post p1"}},
      {"open and public", true, true, {"post p1"}},
      {"closed", false, false, {"post p1"}},
  };
  // Each round puts a new answer on the same path. It is serialised from the record after the
  // flags are set, so the post passed in and the post fetched describe the same case.
  for (const Case& c : cases) {
    auto record = post("p1", "you");
    record->collaborative = c.collaborative;
    record->featured = c.featured;
    record->needsUpdate = true;
    record->postType = "video";
    provider->answer("GET", pathOf(builder.buildPostGet("p1")),
                     ProviderAnswer::json(QJsonDocument(record->toJson()).toJson()));

    auto model = std::make_shared<SBSinglePostModel>(sessionModel, record);
    // this-> is needed because the local record hides the fixture's record() method.
    const EventRecorder page = this->record(model->next());

    EXPECT_EQ(itemsOf(page.values().value(0)), c.items) << c.name;
    EXPECT_FALSE(model->hasMore()) << c.name;
    EXPECT_EQ(model->name(), "Video") << c.name;
  }
}

TEST_F(FeedModelFamilyTest, ASinglePostListOfAnIdFetchesThePostOnEveryRefreshAndAFailedRefetchKeepsThePartialPost) {
  provider->answer("GET", pathOf(builder.buildPostGet("p1")),
                   ProviderAnswer::json(R"({"videoID": "p1", "profileID": "you", "postType": "photo"})"));
  auto byId = std::make_shared<SBSinglePostModel>(sessionModel, QStringLiteral("p1"));

  record(byId->next());
  record(byId->refresh());
  // One request for next() and one for refresh(): a list made from an id does not settle for the
  // post it already fetched.
  EXPECT_EQ(provider->requestCount(), 2);
  EXPECT_EQ(byId->name(), "Photo");

  // The same path now fails, so the post shown below can only be the partial one passed in.
  provider->answer("GET", pathOf(builder.buildPostGet("p1")),
                   ProviderAnswer::error(platform::foundation::Error::make("test", 1, "offline")));
  auto partial = post("p1", "you");
  partial->needsUpdate = true;
  const EventRecorder shown = record(std::make_shared<SBSinglePostModel>(sessionModel, partial)->next());
  // The failed fetch does not empty the page; the post arrives as it was given.
  EXPECT_EQ(itemsOf(shown.values().value(0)), QStringList{"post p1"});
}

TEST_F(FeedModelFamilyTest, AUserListOverAFixedArrayShowsItOnce) {
  // Empty models are enough here, since only the number of items is checked.
  auto model = SBFeedUsersModel::withUsers({QVariant::fromValue<std::shared_ptr<SBBaseModel>>(SBBaseModel::EMPTY()),
                                            QVariant::fromValue<std::shared_ptr<SBBaseModel>>(SBBaseModel::EMPTY())},
                                           sessionModel);

  EXPECT_EQ(record(model->next()).values().value(0).toList().size(), 2);
  EXPECT_FALSE(model->hasMore());
  // value(0) of an empty list is an invalid variant, whose toList() is empty, so this holds
  // whether the second next() delivers an empty page or no page.
  EXPECT_TRUE(record(model->next()).values().value(0).toList().isEmpty());
  EXPECT_FALSE(model->hasMore());
}

TEST_F(FeedModelFamilyTest, AUserListHasMoreWhileItHoldsAnyCursorEvenZero) {
  provider->answer("GET", pathOf(builder.buildUserFollows("you", std::nullopt)),
                   ProviderAnswer::json(R"({"data": [], "pagination": {"cursors": {"after": 0}}})"));
  auto model = SBFeedUsersModel::following(sessionModel, "you");

  record(model->next());

  // Cursor 0 counts as a cursor here, even with an empty page. SBPromotedModel differs: it keeps
  // the 0 but reports no more pages.
  EXPECT_EQ(model->after(), 0);
  EXPECT_TRUE(model->hasMore());
  EXPECT_EQ(provider->lastRequest().query.value("size"), 30);
}

TEST_F(FeedModelFamilyTest, OnlyTheSignedInUsersOwnProfileListManagesItsPosts) {
  // Signing in comes before the lists are made, because the overload without a user id has nobody
  // else to stand for.
  signIn("me");
  // Serves one page to whatever path each list asks for, so the cases need no answers of their
  // own.
  provider->answerOthers(ProviderAnswer::json(postsPage({"p1"})));
  struct Case {
    const char* name;
    std::shared_ptr<SBProfileFeedModel> model;
    bool manages;
  };
  const std::vector<Case> cases = {
      {"another's posts", SBProfileFeedModel::allPosts(sessionModel, "you", false), false},
      {"my posts by id", SBProfileFeedModel::allPosts(sessionModel, "me", false), true},
      {"another's collaborations", SBProfileFeedModel::collaborativePosts(sessionModel, "you"), false},
      {"my posts", SBProfileFeedModel::allPosts(sessionModel, false), true},
  };
  for (const Case& c : cases) {
    const EventRecorder page = record(c.model->next());
    // Each value(0) falls back to a default on an empty list, so a missing page ends as a null
    // item at the ASSERT instead of a crash.
    const auto item = std::dynamic_pointer_cast<SBFeedPostModel>(
        page.values().value(0).toList().value(0).value<std::shared_ptr<SBBaseModel>>());
    ASSERT_TRUE(item) << c.name;
    EXPECT_EQ(c.model->canManageContent(), c.manages) << c.name;
    // The item takes this right from its list: the post is the same in all four cases, and just
    // the list differs.
    EXPECT_EQ(item->canTagMusic(), c.manages) << c.name;
  }
}

TEST_F(FeedModelFamilyTest, LikedPostsNeedARegisteredUser) {
  auto signedOut = std::make_shared<SBLikedPostsFeedModel>(sessionModel);
  const EventRecorder failed = record(signedOut->next());
  // The error is dereferenced below, so the test must stop here when there is none.
  ASSERT_TRUE(failed.error());
  EXPECT_EQ(failed.error()->code, SBSessionError::noActiveSession().code);
  EXPECT_EQ(failed.error()->domain, SBSessionError::noActiveSession().domain);
  // The list fails before anything is sent, not because the provider refused it.
  EXPECT_EQ(provider->requestCount(), 0);

  signIn("me");
  provider->answer("GET", pathOf(builder.buildUserLikedPosts("me", std::nullopt)),
                   ProviderAnswer::json(postsPage({"p9"}, "4")));
  // A new list is made after signing in; the failed one is not used again.
  auto liked = std::make_shared<SBLikedPostsFeedModel>(sessionModel);
  EXPECT_EQ(itemsOf(record(liked->next()).values().value(0)), QStringList{"post p9"});
  EXPECT_EQ(provider->lastRequest().query.value("size"), 30);
}

}  // namespace
}  // namespace sonbrixtest
