#include "SonbrixKit/core/analytics/SBAnalyticsStats.h"

#include <gtest/gtest.h>

namespace {

TEST(SBAnalyticsStatsTest, SessionOnlyEventsAreAbsorbedAndCountedOnesForwarded) {
  const struct {
    const char* event;
    bool absorbed;
  } cases[] = {{"[SB]Liked post", false},        {"[SB]Followed user", false},   {"[SB]Played video", false},
               {"[SB]Commented post", false},    {"[SB]Shared post", true},      {"[SB]Searched hashtag", true},
               {"[SB]Searched people", true},    {"[SB]Viewed user feed", true}, {"[SB]Mentioned post", true},
               {"[SB]Refreshed Discover", true}, {"[SB]Viewed Blog", true},      {"[SB]Tab User Feed", true},
               {"[SB]Tab Discover", true},       {"[SB]Tab Activity", true},     {"[SB]Tab User Profile", true},
               {"[SB]liked post", false},        {"[SB] Promoted Post", false}};
  for (const auto& c : cases) {
    SBAnalyticsStats stats;
    EXPECT_EQ(stats.didTrackEvent(c.event, std::nullopt), c.absorbed) << c.event;
    EXPECT_EQ(SBAnalyticsStats::isSonbrixSessionPropertySessionTrackEvent(c.event), c.absorbed) << c.event;
  }
  EXPECT_TRUE(SBAnalyticsStats::isSonbrixSessionPropertyEvent("[SB]Played video"));
  EXPECT_FALSE(SBAnalyticsStats::isSonbrixSessionPropertyEvent("[SB]liked post"));
}

TEST(SBAnalyticsStatsTest, TheSummaryCountsASession) {
  SBAnalyticsStats stats;
  for (int category : {5, 5, 8, 5}) stats.didTrackEvent("[SB]Played video", QVariantMap{{"CategoryId", category}});
  stats.didTrackEvent("[SB]Played video", QVariantMap{{"postId", "p"}});
  stats.didTrackEvent("[SB]Shared post", QVariantMap{{"Destination", "Facebook"}});
  stats.didTrackEvent("[SB]Shared post", QVariantMap{{"Destination", "Facebook"}});
  stats.didTrackEvent("[SB]Shared post", QVariantMap{{"Destination", "Mail"}});
  stats.didTrackEvent("[SB]Shared post", std::nullopt);
  stats.didTrackEvent("[SB]Searched hashtag", QVariantMap{{"search term", "a"}});
  stats.didTrackEvent("[SB]Searched hashtag", QVariantMap{{"search term", "b"}});
  stats.didTrackEvent("[SB]Commented post", std::nullopt);
  stats.didTrackEvent("[SB]Liked post", std::nullopt);
  stats.didTrackEvent("[SB]Liked post", std::nullopt);
  stats.didTrackEvent("[SB]LIKED POST", std::nullopt);

  const QVariantMap summary = stats.summaryProperties();

  EXPECT_EQ(summary.value("catWatchCount5").toULongLong(), 3u);
  EXPECT_EQ(summary.value("catWatchCount8").toULongLong(), 1u);
  EXPECT_EQ(summary.value("sharedPost").toULongLong(), 2u);
  EXPECT_EQ(summary.value("searchedHashtags"), true);
  EXPECT_EQ(summary.value("searchedPeople"), false);
  EXPECT_EQ(summary.value("commentedPost").toULongLong(), 1u);
  EXPECT_EQ(summary.value("likedVideo").toULongLong(), 2u);
  EXPECT_EQ(summary.size(), 13 + 2 + 1);
}

TEST(SBAnalyticsStatsTest, AFreshSessionSummarisesZerosWithoutSharedPost) {
  const QVariantMap summary = SBAnalyticsStats().summaryProperties();

  EXPECT_EQ(summary.size(), 13);
  EXPECT_FALSE(summary.contains("sharedPost"));
  EXPECT_EQ(summary.value("tabUserProfileSelect").toULongLong(), 0u);
}

}  // namespace
