/*
 * Maps a Following row to and from JSON and answers the questions common to activity rows from the
 * mapped fields. The acting user lies flat in the row, so users() assembles a record from it,
 * while comment() looks into the mapped posts.
 */
#include "SonbrixKit/core/lists/SBActivityFollowing.h"

#include "SonbrixKit/core/lists/SBActivityDate.h"
#include "platform/mapping/RecordTransformers.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

// Makes a new record on each call, so changes to it don't reach the row. The list has one entry
// even when userId is empty.
QList<std::shared_ptr<QXKUser>> SBActivityFollowing::users() const {
  auto user = std::make_shared<QXKUser>();
  user->userId = userId;
  user->username = userName;
  user->profileImageUrl = profileImageUrl;
  user->isFollowing = isFollowing;
  return {user};
}

// Later posts are not searched when the first is null or has no comment.
std::shared_ptr<SBMediaPostComment> SBActivityFollowing::comment() const {
  return posts.isEmpty() || !posts.first() ? nullptr : posts.first()->comment;
}

// Inherited members need explicit template arguments: &SBActivityFollowing::type is a pointer to a
// member of SBActivity, from which this class can't be deduced.
const JsonMap<SBActivityFollowing>& SBActivityFollowing::jsonMap() {
  static const JsonMap<SBActivityFollowing> map(
      NullValues::Write,
      {
          property("isFollowing", &SBActivityFollowing::isFollowing).through(ValueTransformer::boolean()),
          property<SBActivityFollowing, QString>("type", &SBActivityFollowing::type),
          property("userId", &SBActivityFollowing::userId),
          property("userName", &SBActivityFollowing::userName),
          property("profileImageUrl", &SBActivityFollowing::profileImageUrl).through(ValueTransformer::url()),
          property<SBActivityFollowing, qint64>("totalCount", &SBActivityFollowing::totalCount),
          property<SBActivityFollowing, QDateTime>("lastUpdate", &SBActivityFollowing::lastUpdate)
              .through(SBActivityDate::transformer()),
          property<SBActivityFollowing, QDateTime>("createDate", &SBActivityFollowing::createDate)
              .through(SBActivityDate::transformer()),
          property("posts", &SBActivityFollowing::posts)
              .through(platform::mapping::recordListTransformer<SBActivityPost>()),
      });
  return map;
}
