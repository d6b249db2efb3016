/*
 * Drives the factory that a session model hands out and checks the models it builds. The tests
 * reach it through the fixture's session model, ask for a model, and judge the result either by
 * the requests the recording provider saw or by the record inside the model. The factory refers
 * back to its session model without keeping it alive, and the last test depends on that.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBFilterFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class ModelFactoryTest : public SocialModelTest {
 protected:
  // The downcast gives null when the session model carries some other kind of factory, which is
  // why the first test asserts on it before using it.
  std::shared_ptr<SBModelFactory> factory() const {
    return std::dynamic_pointer_cast<SBModelFactory>(sessionModel->modelFactory());
  }
};

TEST_F(ModelFactoryTest, EverySessionModelGetsItsOwnFactoryWhichMakesANewModelOnEachCall) {
  ASSERT_TRUE(factory());
  EXPECT_EQ(factory()->sessionModel(), sessionModel);
  provider->answer("GET", pathOf(SBRequestBuilder().buildPostGet("p1")),
                   ProviderAnswer::json(R"({"videoID": "p1", "profileID": "you"})"));

  const auto first = factory()->feedModelFromPostId("p1");
  const auto second = factory()->feedModelFromPostId("p1");
  // record() runs both clocks until they are idle, so the first fetch has finished before the
  // second starts. A count of 2 therefore means the second model did not reuse the first one's
  // answer.
  record(first->next());
  record(second->next());

  EXPECT_NE(first, second);
  EXPECT_EQ(provider->requestCount(), 2) << "each fetches the post";
  EXPECT_EQ(first->post()->id, "p1");
}

TEST_F(ModelFactoryTest, ATagListAsksForTheTagsFeaturedPosts20APage) {
  // An empty page is enough here, because only the query of the request is judged.
  provider->answerOthers(ProviderAnswer::json(postsPage({})));
  const auto model = factory()->feedModelFromTag("jazz");

  record(model->next());

  EXPECT_EQ(model->name(), "jazz");
  const RecordedRequest request = provider->lastRequest();
  EXPECT_EQ(request.query.value("featured"), true);
  EXPECT_EQ(request.query.value("tag"), "jazz");
  EXPECT_EQ(request.query.value("size"), 20);
}

TEST_F(ModelFactoryTest, AnActivityRowBecomesAPartialPostThatCannotBeManaged) {
  signIn("me");
  // The row's last value equals the signed-in user's ID, and the model still refuses music
  // tagging.
  const auto model = factory()->feedModelFromActivity(
      {QUrl("https://cdn.test/t.jpg"), QUrl("https://cdn.test/v.mp4"), "ann", QUrl(), "me"});

  const SBMediaPost& partial = *model->mediaPost();
  EXPECT_EQ(partial.videoUrl, QUrl("https://cdn.test/v.mp4"));
  EXPECT_EQ(partial.username(), "ann");
  EXPECT_TRUE(partial.userProfileImageURL().isEmpty());
  EXPECT_FALSE(partial.isSonBrixPost());
  EXPECT_FALSE(model->canTagMusic());
}

TEST_F(ModelFactoryTest, AFactoryWhoseSessionModelIsGoneAnswersNothing) {
  // This copy keeps the factory itself alive after its session model is released.
  const auto orphan = factory();
  sessionModel.reset();

  EXPECT_EQ(orphan->feedModelFromPostId("p1"), nullptr);
  EXPECT_EQ(orphan->feedModelFromTag("jazz"), nullptr);
  EXPECT_EQ(orphan->promotedPosts(), nullptr);
  EXPECT_EQ(orphan->channels(), nullptr);
  EXPECT_EQ(orphan->likes(*post("p1", "you")), nullptr);
}

}  // namespace
}  // namespace sonbrixtest
