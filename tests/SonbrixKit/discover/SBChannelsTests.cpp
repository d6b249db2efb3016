/*
 * Tests the list of channels from the service's answer down to the feed that a chosen channel
 * opens. The fixture points the storage base URL at a test bucket and offers two ways to get rows:
 * through the list view model and a scripted categories request, or directly from a category with
 * a given id. The remaining tests look at a category's posting rule and icon URLs, and at an
 * expand cell that mirrors the list's state.
 */
#include "SonbrixKit/core/lists/SBCategory.h"
#include "SonbrixKit/discover/SBChannelExpandCell.h"
#include "SonbrixKit/discover/SBChannelModel.h"
#include "SonbrixKit/discover/SBChannelViewModel.h"
#include "SonbrixKit/discover/SBChannelsModel.h"
#include "SonbrixKit/discover/SBChannelsViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "platform/ui/controls/Button.h"
#include "tests/SonbrixKit/discover/DiscoverTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class SBChannelsTest : public DiscoverTest {
 protected:
  // Members are initialised before this body runs, so `list` already exists when the variable is
  // set. That works because the icon URLs read the variable when they are asked for, as the
  // category test shows by changing it midway.
  SBChannelsTest() { qputenv("VOCALYNE_SONBRIX_STORAGEBASEURL", "https://bucket.example/static"); }
  ~SBChannelsTest() override { qunsetenv("VOCALYNE_SONBRIX_STORAGEBASEURL"); }

  // Returns the rows of the list's first emission, or no rows if nothing was emitted. A row of
  // another type would become a null entry, because the cast yields null.
  QList<std::shared_ptr<SBChannelViewModel>> rows() {
    QList<std::shared_ptr<SBChannelViewModel>> channels;
    const auto recorded = record(list->next());
    EXPECT_FALSE(recorded.error());
    if (recorded.values().isEmpty()) return channels;
    for (const QVariant& row : recorded.values().first().toList())
      channels << std::dynamic_pointer_cast<SBChannelViewModel>(row.value<std::shared_ptr<SBBaseViewModel>>());
    return channels;
  }
  std::shared_ptr<SBChannelViewModel> channel(qint64 id, const QString& name = QStringLiteral("Covers")) {
    SBCategory category;
    category.id = id;
    category.name = name;
    return std::make_shared<SBChannelViewModel>(std::make_shared<SBChannelModel>(category, sessionModel), manager);
  }

  std::shared_ptr<SBChannelsViewModel> list = std::make_shared<SBChannelsViewModel>(
      std::static_pointer_cast<SBChannelsModel>(SBModelFactory(sessionModel).channels()), manager);
};

// The ids arrive as 3, 12, 8 and the rows come out reversed as 8, 12, 3, so index 0 is Duets and
// index 2 is Covers in the checks below.
TEST_F(SBChannelsTest, TheServicesChannelsComeLastFirstWithTheirNamesIconsAndTableColours) {
  provider->answer("GET", "categories", ProviderAnswer::json(R"({"data": [
      {"id": 3, "name": "Covers"}, {"id": 12, "name": "Loops"}, {"id": 8, "name": "Duets"}]})"));
  EXPECT_EQ(list->title(), "CHANNELS");
  EXPECT_EQ(list->trackingViewController(), "Channels");
  const auto channels = rows();
  ASSERT_EQ(channels.size(), 3);
  QStringList names;
  for (const auto& row : channels) names << row->channelName();
  EXPECT_EQ(names, (QStringList{"Duets", "Loops", "Covers"}));
  EXPECT_EQ(channels[2]->backgroundColor(), QColor(101, 207, 233));
  EXPECT_EQ(channels[0]->backgroundColor(), QColor::fromRgbF(0.875f, 0.059f, 0.102f));
  EXPECT_EQ(channels[2]->iconURL(), QUrl("https://bucket.example/static/categories/icons-large/3.png"));
  EXPECT_EQ(channels[1]->trackingViewController(), "Channels");
}

// Id 3 has a fixed colour, so two separately built rows agree on it. Id 12 gets a drawn one, so
// the checks are on ranges, and two different colours among the twenty draws are enough to pass.
TEST_F(SBChannelsTest, AChannelOutsideTheTableGetsAFreshColourNeverPaleOrDark) {
  EXPECT_EQ(channel(3)->backgroundColor(), channel(3)->backgroundColor());
  QSet<QRgb> drawn;
  for (int round = 0; round < 20; ++round) {
    const QColor colour = channel(12)->backgroundColor().toHsv();
    EXPECT_GE(colour.hsvSaturationF(), 0.5);
    EXPECT_GE(colour.valueF(), 0.5);
    EXPECT_EQ(colour.alphaF(), 1);
    drawn << colour.rgb();
  }
  EXPECT_GT(drawn.size(), 1) << "drawn anew for each row";
}

TEST_F(SBChannelsTest, ACategoryIsOpenForPostsUnlessItSaysNoAndItsIconsLieOnTheBucket) {
  SBCategory category;
  category.id = 5;
  EXPECT_TRUE(category.allowedToPostTo());
  category.allow = true;
  EXPECT_TRUE(category.allowedToPostTo());
  category.allow = false;
  EXPECT_FALSE(category.allowedToPostTo());

  EXPECT_EQ(category.iconSmallURL(), QUrl("https://bucket.example/static/categories/icons/5.png"));
  // The base is given first without and now with a trailing slash; both must yield a single slash
  // before `categories`.
  qputenv("VOCALYNE_SONBRIX_STORAGEBASEURL", "https://bucket.example/static/");
  EXPECT_EQ(category.iconLargeURL(), QUrl("https://bucket.example/static/categories/icons-large/5.png"));
  qputenv("VOCALYNE_SONBRIX_STORAGEBASEURL", "");
  EXPECT_TRUE(category.iconLargeURL().isEmpty()) << "no bucket, no icon";
}

// The tracking name set on the row must reach the feed's view model, and id 7 must appear both in
// the event, as REGULARCATEGORY7, and in the feed request.
TEST_F(SBChannelsTest, SelectingAChannelReportsItsFeedTypeAndOpensItsFeed) {
  const auto row = channel(7, "Jazz");
  row->setTrackingViewController("Channels");
  row->selectCommand()->execute();
  settle();
  EXPECT_EQ(eventsOnceThere(*analytics, "VIEWPOSTLIST"), (QList<QVariantMap>{{{"FeedType", "REGULARCATEGORY7"}}}));
  auto* feed = dynamic_cast<SBFeedViewController*>(root->topViewController());
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->viewModel()->trackingViewController(), "Channels");
  EXPECT_EQ(provider->lastRequest().path, "posts/filter");
  EXPECT_EQ(provider->lastRequest().query.value("categoryId").toInt(), 7);
}

TEST_F(SBChannelsTest, TheExpandRowFollowsTheListsState) {
  SBChannelExpandCell cell;
  cell.setViewModel(list);
  settle();
  EXPECT_FALSE(cell.expandButton().isSelected());
  list->setExpanded(true);
  settle();
  EXPECT_TRUE(cell.expandButton().isSelected());
  list->setExpanded(false);
  settle();
  EXPECT_FALSE(cell.expandButton().isSelected());
}

}  // namespace
}  // namespace sonbrixtest
