/*
 * Keeps the two paired values of a user reference in step, id with profile id and thumbnail with
 * profile picture, and maps the record to and from JSON.
 */
#include "SonbrixKit/core/records/SBUserMeta.h"

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;

void SBUserMeta::setProfileID(QString id) {
  // The copy has to come first: once `id` is moved from, its content can no longer be relied on.
  userID_ = id;
  profileID_ = std::move(id);
}

void SBUserMeta::setProfileImageUrl(QUrl url) {
  thumbnailUrl_ = url;
  profileImageUrl_ = std::move(url);
}

const JsonMap<SBUserMeta>& SBUserMeta::jsonMap() {
  // Mapped through the setters rather than the fields, so applying "profileID" also replaces the
  // user id and applying "profileImageUrl" also replaces the thumbnail.
  static const JsonMap<SBUserMeta> map(
      NullValues::Write, {
                             property("userID", &SBUserMeta::userID, &SBUserMeta::setUserID),
                             property("username", &SBUserMeta::username, &SBUserMeta::setUsername),
                             property("thumbnailUrl", &SBUserMeta::thumbnailUrl, &SBUserMeta::setThumbnailUrl)
                                 .through(ValueTransformer::url()),
                             property("profileID", &SBUserMeta::profileID, &SBUserMeta::setProfileID),
                             property("profileImageUrl", &SBUserMeta::profileImageUrl, &SBUserMeta::setProfileImageUrl)
                                 .through(ValueTransformer::url()),
                         });
  return map;
}
