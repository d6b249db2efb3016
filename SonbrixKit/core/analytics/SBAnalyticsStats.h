#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Counts the service library's events of one user session of the host, and builds the
// session's summary. Events that only describe the session are absorbed: the host
// does not forward them one by one. Used on the main thread.
class SBAnalyticsStats {
 public:
  static inline const QString summaryEvent = QStringLiteral("SonbrodSession");

  // Whether the event is one of the eleven the host absorbs into the summary.
  static bool isSonbrixSessionPropertySessionTrackEvent(const QString& event);
  // Whether the event is one of the fifteen counted ones.
  static bool isSonbrixSessionPropertyEvent(const QString& event);

  // Counts the event; true when it is absorbed.
  bool didTrackEvent(const QString& event, const std::optional<QVariantMap>& properties);
  void sharedActivity(const QString& destination);
  void watchedMediaPostInCategory(const QVariant& categoryId);

  // The summary event's properties: flags, counters, "catWatchCount<category>" per
  // category watched, and "sharedPost" (distinct destinations) when anything was shared.
  QVariantMap summaryProperties() const;

  bool searchedHashtags() const { return searchedHashtags_; }
  bool searchedPeople() const { return searchedPeople_; }
  bool viewedFeed() const { return viewedFeed_; }
  const QMap<QString, quint64>& watchedFeed() const { return watchedFeed_; }
  const QMap<QString, quint64>& shared() const { return shared_; }
  quint64 likedVideo() const { return likedVideo_; }
  quint64 followedUser() const { return followedUser_; }
  quint64 commentedVideo() const { return commentedVideo_; }
  quint64 mentionedPost() const { return mentionedPost_; }
  quint64 refreshedDiscover() const { return refreshedDiscover_; }
  quint64 viewedBlog() const { return viewedBlog_; }
  quint64 tabUserFeedSelect() const { return tabUserFeedSelect_; }
  quint64 tabDiscoverSelect() const { return tabDiscoverSelect_; }
  quint64 tabActivitySelect() const { return tabActivitySelect_; }
  quint64 tabUserProfileSelect() const { return tabUserProfileSelect_; }

 private:
  bool searchedHashtags_ = false;
  bool searchedPeople_ = false;
  bool viewedFeed_ = false;
  QMap<QString, quint64> watchedFeed_;  // category id as decimal text -> plays
  quint64 likedVideo_ = 0;
  quint64 followedUser_ = 0;
  quint64 commentedVideo_ = 0;
  quint64 mentionedPost_ = 0;
  quint64 refreshedDiscover_ = 0;
  quint64 viewedBlog_ = 0;
  quint64 tabUserFeedSelect_ = 0;
  quint64 tabDiscoverSelect_ = 0;
  quint64 tabActivitySelect_ = 0;
  quint64 tabUserProfileSelect_ = 0;
  QMap<QString, quint64> shared_;  // destination -> shares
};
