#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class SBSessionDelegate;

// A remote notification's payload as the library understands it: an activity the
// user is told of (shown in the activity tab at a segment) or a post to open. The
// payload comes from outside, so only the actions below are read, and a post id
// must be a valid id (SBLinkIdentifier).
class SBActivityPushModel {
 public:
  static inline const QString activityPushNotification = QStringLiteral("SBActivityPush");
  static inline const QString openPushEvent = QStringLiteral("openPush");
  // The activity tab's segments.
  static constexpr int segmentNone = 0;
  static constexpr int segmentMe = 1;
  static constexpr int segmentCollaborations = 2;

  // None for a payload without a known "action", or an "open" without a valid post
  // id ("postId", else "videoId": a text, or a whole number that is not negative).
  // A model also reports "openPush" to analytics and posts "SBActivityPush" with the
  // payload.
  static std::shared_ptr<SBActivityPushModel> parseUserInfo(const QVariantMap& payload);
  // The same reading with nothing reported.
  static std::shared_ptr<SBActivityPushModel> fromPayload(const QVariantMap& payload);

  SBActivityPushModel(QString action, int segment, QString postId);

  // Shows the activity tab at the segment, or opens the post, through the host.
  void handlePush(SBSessionDelegate& delegate) const;

  const QString& action() const { return action_; }
  // The activity tab's segment; segmentNone for a post to open.
  int segment() const { return segment_; }
  // Which list the push announces an entry of. No payload announces a Following entry.
  bool mePush() const { return segment_ == segmentMe; }
  bool followingPush() const { return false; }
  bool collaborationPush() const { return segment_ == segmentCollaborations; }
  // Empty for an activity.
  const QString& postId() const { return postId_; }

 private:
  static QString idText(const QVariant& value);

  QString action_;
  int segment_;
  QString postId_;
};
