/*
 * Maps a Me row to and from JSON and derives its post, users and comment on demand. The users stay
 * as raw variants in activityUsers, which users() and comment() each read anew, so a malformed
 * user costs its own entry and not the whole row. Nothing derived is kept, so each call reflects
 * the current fields.
 */
#include "SonbrixKit/core/lists/SBActivityMe.h"

#include "SonbrixKit/core/lists/SBActivityDate.h"
#include "platform/mapping/RecordTransformers.h"

#include <QJsonObject>

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

// The row carries its post as three loose fields. One new post is returned even when postId is
// empty, and its title, user fields and comment stay unset.
QList<std::shared_ptr<SBActivityPost>> SBActivityMe::posts() const {
  auto post = std::make_shared<SBActivityPost>();
  post->postId = postId;
  post->thumbnailUrl = thumbnailUrl;
  post->videoUrl = videoUrl;
  return {post};
}

QList<std::shared_ptr<QXKUser>> SBActivityMe::users() const {
  QList<std::shared_ptr<QXKUser>> result;
  for (const QVariant& entry : activityUsers) {
    // Entries that are not dictionaries are skipped, so the result can be shorter than
    // activityUsers and their indexes need not match.
    if (entry.typeId() != QMetaType::QVariantMap) continue;
    QVariantMap user = entry.toMap();
    // `user` is a copy, so the removal leaves activityUsers, which is written back under "users",
    // as it came.
    user.remove(QStringLiteral("comments"));
    auto mapped = QXKUser::fromJson(QJsonObject::fromVariantMap(user));
    if (mapped && !mapped->userId.isEmpty()) result.append(std::move(mapped));
  }
  return result;
}

// Looks at the first raw user, not the first of users(): the two differ when the first entry fails
// to map or has no id.
std::shared_ptr<SBMediaPostComment> SBActivityMe::comment() const {
  if (activityUsers.isEmpty()) return nullptr;
  // A first entry that is not a dictionary turns into an empty map here, so the lookup gives an
  // invalid variant and the next check returns null.
  const QVariant comment = activityUsers.first().toMap().value(QStringLiteral("comment"));
  if (comment.typeId() != QMetaType::QVariantMap) return nullptr;
  // The key occurs twice: the user's "comment" is a dictionary whose own "comment" holds the text.
  const QVariant text = comment.toMap().value(QStringLiteral("comment"));
  if (text.typeId() != QMetaType::QString || text.toString().isEmpty()) return nullptr;
  return SBMediaPostComment::jsonMap().fromJson(QJsonObject::fromVariantMap(comment.toMap()), nullptr);
}

const JsonMap<SBActivityMe>& SBActivityMe::jsonMap() {
  static const JsonMap<SBActivityMe> map(
      NullValues::Write, {
                             property<SBActivityMe, QString>("type", &SBActivityMe::type),
                             property<SBActivityMe, qint64>("totalCount", &SBActivityMe::totalCount),
                             property("postId", &SBActivityMe::postId),
                             property("thumbnailUrl", &SBActivityMe::thumbnailUrl).through(ValueTransformer::url()),
                             property("videoUrl", &SBActivityMe::videoUrl).through(ValueTransformer::url()),
                             property<SBActivityMe, QDateTime>("lastUpdate", &SBActivityMe::lastUpdate)
                                 .through(SBActivityDate::transformer()),
                             property<SBActivityMe, QDateTime>("createDate", &SBActivityMe::createDate)
                                 .through(SBActivityDate::transformer()),
                             property("appLinks", &SBActivityMe::appLinks)
                                 .through(platform::mapping::recordTransformer<SBMediaPostAppLinks>()),
                             property("activityUsers", &SBActivityMe::activityUsers).key("users"),
                         });
  return map;
}
