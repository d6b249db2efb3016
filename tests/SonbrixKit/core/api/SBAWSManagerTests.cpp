#include "SonbrixKit/core/api/SBAWSManager.h"
#include "SonbrixKit/core/api/SBAWSRequestBuilder.h"
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/lists/SBCategory.h"
#include "SonbrixKit/core/net/SBAWSProvider.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/reactive/TestScheduler.h"
#include "tests/SonbrixKit/core/net/ServiceStandIn.h"
#include "tests/SonbrixKit/support/RecordingProvider.h"

#include <gtest/gtest.h>

namespace {

using platform::reactive::Signal;
using sonbrixtest::ProviderAnswer;

// Whether every post of a page (or of its categories) is marked to be fetched anew.
QList<bool> needsUpdate(const QVariant& value) {
  // Marks of the page's own posts come first, then those of the posts inside its categories. A
  // value that is no page gives an empty list, just like a page without posts.
  QList<bool> marks;
  const auto page = value.value<std::shared_ptr<SBPagination>>();
  if (!page) return {};
  for (const auto& post : page->records<SBMediaPost>()) marks << post->needsUpdate;
  for (const auto& category : page->records<SBCategory>()) {
    for (const auto& post : category->posts) marks << post->needsUpdate;
  }
  return marks;
}

class SBAWSManagerTest : public sonbrixtest::ServiceStandInTest {
 protected:
  SBSettings settings{platform::foundation::UserDefaults::standard()};
};

TEST_F(SBAWSManagerTest, ListsComeFromTheBucketFolderUnderTheirConfiguredNames) {
  const auto clock = std::make_shared<platform::reactive::TestScheduler>();
  const auto provider = std::make_shared<sonbrixtest::RecordingProvider>(clock);
  // One body serves every case: read as posts it holds the post p1, read as categories it holds
  // one category with the post p2. Either way a single mark is expected.
  provider->answerOthers(ProviderAnswer::json(R"({"data":[{"videoID":"p1","posts":[{"videoID":"p2"}]}]})"));
  const SBAWSManager manager(provider, std::make_shared<SBAWSRequestBuilder>("lists"), settings);
  struct Case {
    const char* name;
    std::function<Signal()> call;
    QString path;
    QString cacheKey;  // none: never cached
    unsigned cacheTime;
    QList<bool> marks;
  };
  const std::vector<Case> cases = {
      {"banners, unnamed", [&] { return manager.bannerGet(); }, "lists/banners/default.json", {}, 0, {}},
      {"featured categories, unnamed",
       [&] { return manager.featuredCategoriesGet(); },
       "lists/featured/categories/default.json",
       "SBAWSEndpoint.featuredCategories",
       1,
       {true}},
      {"featured posts, unnamed",
       [&] { return manager.featuredPostsGet(); },
       "lists/featured/posts/default.json",
       "SBAWSEndpoint.featuredPosts",
       1,
       {true}},
      {"partner apps",
       [&] { return manager.featuredAppsGet(); },
       "lists/apps/index.json",
       "SBAWSEndpoint.featuredApps",
       0,
       {}},
      {"banners, named",
       [&] {
         // The name stays in the shared settings after this case, so the unnamed cases have to
         // come first.
         settings.setBannerName("vocalyne");
         return manager.bannerGet();
       },
       "lists/banners/vocalyne.json",
       {},
       0,
       {}},
      {"featured posts, named a/b",
       [&] {
         // The slash must arrive as %2F; left as it is, it would add a folder level to the path.
         settings.setFeaturedPostsName("a/b");
         return manager.featuredPostsGet();
       },
       "lists/featured/posts/a%2Fb.json",
       "SBAWSEndpoint.featuredPosts",
       1,
       {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reactivetest::EventRecorder recorder;
    recorder.record(c.call());
    // The provider works on the test clock, so the signal completes only once the clock is run.
    clock->runAll();
    ASSERT_TRUE(recorder.completed());
    const auto request = provider->lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, c.path);
    EXPECT_TRUE(request.headers.isEmpty());
    // An empty key in the table stands for a request without cache information, as for banners.
    EXPECT_EQ(request.cacheInformation.has_value(), !c.cacheKey.isEmpty());
    if (request.cacheInformation) {
      EXPECT_EQ(request.cacheInformation->cacheKey(), c.cacheKey);
      EXPECT_EQ(request.cacheInformation->cacheTime(), c.cacheTime);
    }
    EXPECT_EQ(needsUpdate(recorder.values().value(0)), c.marks);
  }
}

TEST_F(SBAWSManagerTest, PartnerAppsAreKeptADayWhileBannersAreAlwaysFetched) {
  server.serve("/lists/apps/index.json", R"({"data":[{"appDescription":"Loops"}]})");
  server.serve("/lists/banners/default.json", R"({"data":[{"title":"Summer"}]})");
  server.serve("/lists/featured/posts/default.json", "[1, 2]");
  // Declared before the manager because the provider is given its address and must not outlive it.
  SBCache cache(false);
  const SBAWSManager manager(
      std::make_shared<SBAWSProvider>(server.url("").toString(), std::make_shared<SBHTTPClient>(), &cache),
      std::make_shared<SBAWSRequestBuilder>("lists"), settings);

  // The second round tells the two lists apart: the apps come from the cache and stay at one
  // request, the banners reach two.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(run(manager.featuredAppsGet()).completed());
    EXPECT_TRUE(run(manager.bannerGet()).completed());
  }
  EXPECT_EQ(server.requestCount("/lists/apps/index.json"), 1);
  EXPECT_EQ(server.requestCount("/lists/banners/default.json"), 2);

  // "[1, 2]" is valid JSON but not an object with "data", so the failure expected is one of
  // parsing, not of transport.
  const auto error = run(manager.featuredPostsGet()).error();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, SBError::parsingCode);
}

}  // namespace
