/*
 * Checks which of two sources, the user's own feed or the featured posts, the discover model reads
 * as accounts come and go and as the feed turns out empty. Each test sets the provider's answers
 * first, then makes the model through feed(), which also counts the refreshes the model asks for.
 * The count separates the two kinds of switch: falling back on an empty feed happens within the
 * same load and asks for nothing, while a change of account asks for a reload.
 */
#include "SonbrixKit/people/SBUserDiscoverFeedModel.h"

#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBFeaturedModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBUserFeedModel.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

const QString featuredPath = QStringLiteral("posts/featured");
const QString feedPath = QStringLiteral("feed");

class SBUserDiscoverFeedModelTest : public SocialModelTest {
 protected:
  // Signs in with an account of one's own (one with an address).
  void signInRegistered() {
    signIn("me");
    // Works on a copy, so the session is handed a new record instead of having the one it holds
    // altered in place.
    auto user = std::make_shared<QXKUser>(*session->user());
    user->email = "me@example.com";
    session->setUser(user);
    run();
  }
  // With no value recorded, value(0) is an invalid QVariant and the result is an empty list, the
  // same as for an empty page. Each item has to be an SBFeedPostModel.
  QStringList postIds(const reactivetest::EventRecorder& page) {
    QStringList ids;
    for (const QVariant& item : page.values().value(0).toList()) {
      ids << std::dynamic_pointer_cast<SBFeedPostModel>(item.value<std::shared_ptr<SBBaseModel>>())->mediaPost()->id;
    }
    return ids;
  }
  int refreshes = 0;
  std::shared_ptr<SBUserDiscoverFeedModel> feed() {
    auto model = std::make_shared<SBUserDiscoverFeedModel>(sessionModel);
    watching_ = model->shouldRefresh().subscribeNext([this](const QVariant&) { ++refreshes; });
    return model;
  }

 private:
  platform::reactive::ScopedDisposable watching_;
};

TEST_F(SBUserDiscoverFeedModelTest, ARegisteredUserWithAnEmptyFeedSeesTheFeaturedPostsWithoutARefresh) {
  signInRegistered();
  provider->answer("GET", feedPath, ProviderAnswer::json(postsPage({})));
  // The "5" is the cursor for the next page. The answer below is tied to after=5, so "f3" can only
  // arrive if the model passes the cursor on.
  provider->answer("GET", featuredPath, ProviderAnswer::json(postsPage({"f1", "f2"}, "5")));
  provider->answer("GET", featuredPath, ProviderAnswer::json(postsPage({"f3"})), {{"after", 5}});
  const auto model = feed();
  EXPECT_EQ(model->activeModel(), model->userFeed());
  EXPECT_FALSE(model->canFollowUsers());

  // One next() is enough: the empty feed is replaced by featured posts within the same load.
  EXPECT_EQ(postIds(record(model->next())), QStringList({"f1", "f2"}));
  EXPECT_EQ(model->activeModel(), model->featuredModel());
  EXPECT_TRUE(model->canFollowUsers()) << "featured posts show their follow buttons";
  EXPECT_TRUE(model->hasMore());
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(postIds(record(model->next())), QStringList({"f3"})) << "paging carries on through the featured posts";
}

TEST_F(SBUserDiscoverFeedModelTest, SigningInAndOutSwitchesTheSourceAndAsksForARefresh) {
  provider->answer("GET", featuredPath, ProviderAnswer::json(postsPage({})));
  provider->answer("GET", feedPath, ProviderAnswer::json(postsPage({"mine"})));
  const auto model = feed();
  EXPECT_EQ(model->activeModel(), model->featuredModel());
  EXPECT_TRUE(postIds(record(model->next())).isEmpty()) << "an empty featured page stays empty";

  signInRegistered();
  // The helper signs in and then replaces the user with a registered one, yet a single refresh is
  // asked for.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(postIds(record(model->refresh())), QStringList({"mine"}));

  provider->answer("GET", feedPath, ProviderAnswer::json(postsPage({})));
  record(model->refresh());
  EXPECT_EQ(model->activeModel(), model->featuredModel()) << "fell back";
  // The featured posts are already the active source here, so the source alone would show no
  // change. The count of 2 also shows that the fallback just before added none.
  session->setUser(nullptr);
  run();
  EXPECT_EQ(refreshes, 2) << "signing out while fallen back still reloads";
}

}  // namespace
}  // namespace sonbrixtest
