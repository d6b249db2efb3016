/*
 * Turns a notification payload into a model and later acts on it through the session delegate.
 * fromPayload() does the reading and refuses what it does not know; parseUserInfo() wraps it and
 * reports the accepted payloads. The segment decides everything after that: segmentNone means a
 * post to open, the other values a place in the activity tab.
 */
#include "SonbrixKit/core/session/SBActivityPushModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/session/SBLinkIdentifier.h"
#include "SonbrixKit/core/session/SBSessionDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/mapping/ValueCoding.h"

#include <QHash>

namespace {
// Doubles as the list of accepted activity actions: an action missing here, other than "open", is
// refused, so a new kind of push needs an entry.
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
  // Returning before both reports keeps refused payloads out of the analytics and away from
  // observers. Observers receive the raw payload, not the model.
  if (!model) return nullptr;
  QXAAnalytics::trackEvent(openPushEvent, QVariantMap{{QStringLiteral("actionType"), model->action()}});
  platform::foundation::NotificationCenter::defaultCenter().post(activityPushNotification, nullptr, payload);
  return model;
}

std::shared_ptr<SBActivityPushModel> SBActivityPushModel::fromPayload(const QVariantMap& payload) {
  const QVariant actionValue = payload.value(QStringLiteral("action"));
  // Text is required here, so a number or a list under "action" reads as no action and is refused.
  const QString action = actionValue.typeId() == QMetaType::QString ? actionValue.toString() : QString();
  if (action.isEmpty()) return nullptr;
  QString postId = idText(payload.value(QStringLiteral("postId")));
  // The fallback applies when "postId" yields no text, not when it yields an invalid id: "open"
  // with postId "a/b" and videoId 5 is refused at the check below.
  if (postId.isEmpty()) postId = idText(payload.value(QStringLiteral("videoId")));
  SBLog("INFO", QStringLiteral("Push: %1 : user %2 : post %3")
                    .arg(action, idText(payload.value(QStringLiteral("userId"))), postId));
  if (const auto segment = activitySegments().find(action); segment != activitySegments().end()) {
    // An activity drops the post id: "like" with postId "P8" gives segmentMe and an empty id,
    // which is why the id is not validated on this path.
    return std::make_shared<SBActivityPushModel>(action, *segment, QString());
  }
  if (action != openAction) return nullptr;
  if (!SBLinkIdentifier::isValid(postId)) return nullptr;
  return std::make_shared<SBActivityPushModel>(action, segmentNone, postId);
}

// Payloads carry ids as texts or as whole numbers, and a JSON reader may hand a whole
// number over as a double. A number counts only when it is whole, not negative and
// exactly representable; anything else reads as none rather than as a rounded,
// wrapped or signed id.
QString SBActivityPushModel::idText(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return value.toString();
  // A bool is turned away before decoding so that true cannot pass for the number 1.
  if (!value.isValid() || value.typeId() == QMetaType::Bool) return {};
  quint64 id = 0;
  if (!platform::mapping::ValueCoding<quint64>::decode(value, id)) return {};
  return QString::number(id);
}

void SBActivityPushModel::handlePush(SBSessionDelegate& delegate) const {
  // segmentNone is the marker for "open", the one action fromPayload() builds with it, and there
  // the id has already been validated.
  if (segment_ == segmentNone) {
    delegate.sonbrixOpenMediaPost(postId_);
    return;
  }
  // The tab is opened first, then told which segment to show.
  delegate.sonbrixOpenActivites();
  delegate.sonbrixOpenActivitesForPushType(segment_);
}
