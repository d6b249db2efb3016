/*
 * Drives the trending hashtags page against canned service answers and checks the rows it gives,
 * the request it sends and the feed a tapped row opens. The fixture records a page's signal and
 * turns its first value into tag view models, so a test registers its answer with the provider
 * before it asks for a page.
 */
#include "SonbrixKit/discover/SBTagModel.h"
#include "SonbrixKit/discover/SBTagViewModel.h"
#include "SonbrixKit/discover/SBTagsModel.h"
#include "SonbrixKit/discover/SBTagsViewModel.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "tests/SonbrixKit/discover/DiscoverTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class SBTagsTest : public DiscoverTest {
 protected:
  QList<std::shared_ptr<SBTagViewModel>> rows(const platform::reactive::Signal& page) {
    QList<std::shared_ptr<SBTagViewModel>> tags;
    const auto recorded = record(page);
    // A page that sent no value gives an empty list, so callers check the size, or take value(0),
    // which is then null, before using a row.
    if (recorded.values().isEmpty()) return tags;
    for (const QVariant& row : recorded.values().first().toList())
      tags << std::dynamic_pointer_cast<SBTagViewModel>(row.value<std::shared_ptr<SBBaseViewModel>>());
    return tags;
  }

  std::shared_ptr<SBTagsViewModel> trending =
      std::make_shared<SBTagsViewModel>(std::make_shared<SBTagsModel>(sessionModel), manager);
};

TEST_F(SBTagsTest, TheTrendingPageGivesTaggedRowsInOrderAndARefreshAsksAgain) {
  provider->answer("GET", "hashtags/trending", ProviderAnswer::json(R"({"data": [
      {"tag": "jazz", "posts": [{"videoID": "p1", "profileID": "u1", "thumbnailUrl": "https://pictures.example/p1.png"}]},
      {"tag": "cello", "posts": []}]})"));
  EXPECT_EQ(trending->title(), "TRENDING HASHTAGS");
  const auto tags = rows(trending->next());
  ASSERT_EQ(tags.size(), 2);
  EXPECT_EQ(tags[0]->tagName().string(), "#jazz");
  EXPECT_EQ(tags[0]->tagImage(), QUrl("https://pictures.example/p1.png"));
  EXPECT_TRUE(tags[1]->tagImage().isEmpty()) << "a tag without posts has no picture";
  EXPECT_EQ(provider->lastRequest().query.value("size").toInt(), 5);
  rows(trending->refresh());
  EXPECT_EQ(provider->requestCount(), 2);
}

TEST_F(SBTagsTest, ATrendingTagOpensItsFeedWithoutACountEachTimeItIsTapped) {
  provider->answer("GET", "hashtags/trending", ProviderAnswer::json(R"({"data": [{"tag": "jazz"}]})"));
  const auto tag = rows(trending->next()).value(0);
  ASSERT_TRUE(tag);
  for (int tap = 1; tap <= 2; ++tap) {
    tag->selectCommand()->execute();
    settle();
    // Tap 1 must leave 2 controllers and tap 2 must leave 3: the second tap pushes again.
    EXPECT_EQ(root->viewControllers().size(), size_t(tap + 1));
  }
  EXPECT_EQ(root->topViewController()->title(), "#jazz");
  // The maps are compared whole, so an event that also carried a count would fail here.
  EXPECT_EQ(eventsOnceThere(*analytics, "[SB]Viewed Popular hashtag", 2),
            (QList<QVariantMap>{{{"tagName", "jazz"}}, {{"tagName", "jazz"}}}));
}

}  // namespace
}  // namespace sonbrixtest
