/*
 * Turns a push payload into an action with either an activity segment or a post id, and later
 * opens the matching screen through the session delegate. parseUserInfo is the entry with side
 * effects: it tracks the event and posts a notification, while fromPayload only reads. handlePush
 * acts on the finished model and looks at the segment alone to choose the way.
 */
#include "SonbrixKit/core/SBActivityPushModel.h"

#include "SonbrixKit/core/QXAAnalytics.h"
#include "SonbrixKit/core/SBLinkIdentifier.h"
#include "SonbrixKit/core/SBSessionDelegate.h"
#include "platform/foundation/NotificationCenter.h"

#include <QHash>

namespace {
// An action listed here leads to an activity segment; one missing from it and other than "open"
// makes the whole payload unrecognized.
const QHash<QString, int>& activitySegments() {
  static const QHash<QString, int> segments = {
      {QStringLiteral("follow"), SBActivityPushModel::segmentMe},
      {QStringLiteral("like"), SBActivityPushModel::segmentMe},
      {QStringLiteral("featured"), SBActivityPushModel::segmentMe},
      {QStringLiteral("comment"), SBActivityPushModel::segmentMe},
      {QStringLiteral("mention"), SBActivityPushModel::segmentMe},
      {QStringLiteral("promoted"), SBActivityPushModel::segmentMe},
      {QStringLiteral("start_collaboration"), SBActivityPushModel::segmentCollaborations},
      {QStringLiteral("request_collaboration"), SBActivityPushModel::segmentCollaborations},
      {QStringLiteral("finished_collaboration"), SBActivityPushModel::segmentCollaborations},
      {QStringLiteral("collaboration_accepted"), SBActivityPushModel::segmentCollaborations},
  };
  return segments;
}
const QString openAction = QStringLiteral("open");
}  // namespace

SBActivityPushModel::SBActivityPushModel(QString action, int segment, QString postId)
    : action_(std::move(action)), segment_(segment), postId_(std::move(postId)) {}

std::shared_ptr<SBActivityPushModel> SBActivityPushModel::parseUserInfo(const QVariantMap& payload) {
  auto model = fromPayload(payload);
  // An unrecognized payload leaves no trace: neither the event nor the notification is sent.
  if (!model) return nullptr;
  QXAAnalytics::trackEvent(openPushEvent, QVariantMap{{QStringLiteral("actionType"), model->action()}});
  // Listeners get the payload as it came, not the parsed model.
  platform::foundation::NotificationCenter::defaultCenter().post(activityPushNotification, nullptr, payload);
  return model;
}

std::shared_ptr<SBActivityPushModel> SBActivityPushModel::fromPayload(const QVariantMap& payload) {
  const QString action = text(payload.value(QStringLiteral("action")));
  if (const auto segment = activitySegments().find(action); segment != activitySegments().end()) {
    // The post id stays empty for these actions, even when the payload carries one.
    return std::make_shared<SBActivityPushModel>(action, *segment, QString());
  }
  if (action != openAction) return nullptr;
  QString postId = text(payload.value(QStringLiteral("postId")));
  // "videoId" counts only when "postId" is empty or unreadable: with "postId" missing and
  // "videoId" 77, the id is "77". A "postId" that is present but not valid is refused without
  // trying "videoId".
  if (postId.isEmpty()) postId = text(payload.value(QStringLiteral("videoId")));
  if (!SBLinkIdentifier::isValid(postId)) return nullptr;
  return std::make_shared<SBActivityPushModel>(action, segmentNone, postId);
}

// Payloads carry ids as texts or as whole numbers; anything else reads as none.
QString SBActivityPushModel::text(const QVariant& value) {
  // A double such as 12.0 reads as empty, so an id or action sent that way counts as missing.
  switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return value.toString();
    default:
      return {};
  }
}

void SBActivityPushModel::handlePush(SBSessionDelegate& delegate) const {
  if (segment_ == segmentNone) {
    delegate.sonbrixOpenMediaPost(postId_);
    return;
  }
  // The activities screen is opened first, then told which segment to show.
  delegate.sonbrixOpenActivites();
  delegate.sonbrixOpenActivitesForPushType(segment_);
}
