/*
 * Tallies what a user does during a session from the names of tracked events and turns the tallies
 * into one property map. didTrackEvent() updates a counter, a flag or a per-key count, and its
 * result tells the caller whether the event was absorbed into the summary or is still to be
 * forwarded. summaryProperties() reads the tallies without resetting them.
 */
#include "SonbrixKit/core/analytics/SBAnalyticsStats.h"

#include <QHash>
#include <QStringList>

namespace {

// Events for which didTrackEvent() returns true. Names are compared exactly, including case and
// the "[SB]" prefix.
const QStringList& absorbedEvents() {
  static const QStringList events = {"[SB]Shared post",      "[SB]Searched hashtag", "[SB]Searched people",
                                     "[SB]Viewed user feed", "[SB]Mentioned post",   "[SB]Refreshed Discover",
                                     "[SB]Viewed Blog",      "[SB]Tab User Feed",    "[SB]Tab Discover",
                                     "[SB]Tab Activity",     "[SB]Tab User Profile"};
  return events;
}

// These events are tallied too, but didTrackEvent() returns false for them. An event must not be
// in both lists, because the absorbed list alone decides the result.
const QStringList& forwardedCountedEvents() {
  static const QStringList events = {"[SB]Liked post", "[SB]Followed user", "[SB]Played video", "[SB]Commented post"};
  return events;
}

}  // namespace

bool SBAnalyticsStats::isSonbrixSessionPropertySessionTrackEvent(const QString& event) {
  return absorbedEvents().contains(event);
}

bool SBAnalyticsStats::isSonbrixSessionPropertyEvent(const QString& event) {
  return absorbedEvents().contains(event) || forwardedCountedEvents().contains(event);
}

bool SBAnalyticsStats::didTrackEvent(const QString& event, const std::optional<QVariantMap>& properties) {
  // Maps an event name to the member it increments. A name without a row yields a null member
  // pointer, which sends the chain below on to the flags and then to the two events that need a
  // property. A row here does not make an event absorbed; that takes an entry in absorbedEvents().
  static const QHash<QString, quint64 SBAnalyticsStats::*> counters = {
      {"[SB]Liked post", &SBAnalyticsStats::likedVideo_},
      {"[SB]Followed user", &SBAnalyticsStats::followedUser_},
      {"[SB]Commented post", &SBAnalyticsStats::commentedVideo_},
      {"[SB]Mentioned post", &SBAnalyticsStats::mentionedPost_},
      {"[SB]Refreshed Discover", &SBAnalyticsStats::refreshedDiscover_},
      {"[SB]Viewed Blog", &SBAnalyticsStats::viewedBlog_},
      {"[SB]Tab User Feed", &SBAnalyticsStats::tabUserFeedSelect_},
      {"[SB]Tab Discover", &SBAnalyticsStats::tabDiscoverSelect_},
      {"[SB]Tab Activity", &SBAnalyticsStats::tabActivitySelect_},
      {"[SB]Tab User Profile", &SBAnalyticsStats::tabUserProfileSelect_},
  };
  static const QHash<QString, bool SBAnalyticsStats::*> flags = {
      {"[SB]Searched hashtag", &SBAnalyticsStats::searchedHashtags_},
      {"[SB]Searched people", &SBAnalyticsStats::searchedPeople_},
      {"[SB]Viewed user feed", &SBAnalyticsStats::viewedFeed_},
  };
  const QVariantMap values = properties.value_or(QVariantMap());
  if (const auto counter = counters.value(event)) {
    ++(this->*counter);
  } else if (const auto flag = flags.value(event)) {
    // Repeated events leave the flag set, so the summary tells whether it happened, not how often.
    this->*flag = true;
  } else if (event == QLatin1String("[SB]Shared post") && values.contains("Destination")) {
    // A share without a "Destination" adds nothing to the tallies but is still absorbed, as the
    // return value depends on the name alone.
    sharedActivity(values.value("Destination").toString());
  } else if (event == QLatin1String("[SB]Played video") && values.contains("CategoryId")) {
    watchedMediaPostInCategory(values.value("CategoryId"));
  }
  return isSonbrixSessionPropertySessionTrackEvent(event);
}

// The first share to a destination creates its entry at zero before the increment.
void SBAnalyticsStats::sharedActivity(const QString& destination) { ++shared_[destination]; }

// Ids are keyed by their text, so a number 7 and a string "7" share one count.
void SBAnalyticsStats::watchedMediaPostInCategory(const QVariant& categoryId) { ++watchedFeed_[categoryId.toString()]; }

QVariantMap SBAnalyticsStats::summaryProperties() const {
  // These keys are present in every summary, with 0 or false when nothing happened; the category
  // and share entries below appear only once there is something to report.
  QVariantMap summary = {
      {"searchedHashtags", searchedHashtags_},
      {"searchedPeople", searchedPeople_},
      {"viewedFeed", viewedFeed_},
      {"likedVideo", likedVideo_},
      {"followedUser", followedUser_},
      {"commentedPost", commentedVideo_},
      {"mentionedPost", mentionedPost_},
      {"refreshedDiscover", refreshedDiscover_},
      {"viewedBlog", viewedBlog_},
      {"tabUserFeedSelect", tabUserFeedSelect_},
      {"tabDiscoverSelect", tabDiscoverSelect_},
      {"tabActivitySelect", tabActivitySelect_},
      {"tabUserProfileSelect", tabUserProfileSelect_},
  };
  for (auto category = watchedFeed_.constBegin(); category != watchedFeed_.constEnd(); ++category) {
    // One entry per watched category: three plays in category 7 give "catWatchCount7" = 3.
    summary.insert(QStringLiteral("catWatchCount") + category.key(), category.value());
  }
  // The value is the number of different destinations: three shares to one and two to another give
  // 2.
  if (!shared_.isEmpty()) summary.insert("sharedPost", quint64(shared_.size()));
  return summary;
}
