/*
 * Describes how the Instagram records translate to and from JSON, one table of properties per
 * record type. Each table is a function-local static: it is built on the first call, then shared
 * by later callers, and must not be changed afterwards. The user record also goes through its
 * table to be stored as bytes and read back.
 */
#include "SonbrixKit/instagram/SBInstagramRecords.h"

#include <QJsonDocument>

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;

const JsonMap<SBInstagramUser>& SBInstagramUser::jsonMap() {
  // Properties without key() are listed under the field's own name; the others give a separate
  // JSON name, such as "full_name" for fullName.
  static const JsonMap<SBInstagramUser> map(
      NullValues::Omit, {
                            property("id", &SBInstagramUser::id),
                            property("username", &SBInstagramUser::username),
                            property("fullName", &SBInstagramUser::fullName).key("full_name"),
                            property("profilePictureUrl", &SBInstagramUser::profilePictureUrl).key("profile_picture"),
                            property("bio", &SBInstagramUser::bio),
                            property("website", &SBInstagramUser::website),
                            property("mediaCount", &SBInstagramUser::mediaCount).key("counts.media"),
                            property("followsCount", &SBInstagramUser::followsCount).key("counts.follows"),
                            property("followedByCount", &SBInstagramUser::followedByCount).key("counts.followed_by"),
                        });
  return map;
}

// Goes through the same table that unarchive reads, so renaming a key also changes the stored
// form, and bytes written under the old key no longer fill that field.
QByteArray SBInstagramUser::archivedData() const {
  return QJsonDocument(jsonMap().toJson(*this)).toJson(QJsonDocument::Compact);
}

std::shared_ptr<SBInstagramUser> SBInstagramUser::unarchive(const QByteArray& data) {
  const QJsonDocument document = QJsonDocument::fromJson(data);
  // Bytes that don't parse, empty input and a top-level array all fail isObject, so the caller
  // gets null and must check for it.
  return document.isObject() ? jsonMap().fromJson(document.object(), nullptr) : nullptr;
}

const JsonMap<SBInstagramPagination>& SBInstagramPagination::jsonMap() {
  static const JsonMap<SBInstagramPagination> map(
      NullValues::Omit, {
                            property("nextMaxTagId", &SBInstagramPagination::nextMaxTagId).key("next_max_tag_id"),
                            property("minTagId", &SBInstagramPagination::minTagId).key("min_tag_id"),
                            property("nextMaxId", &SBInstagramPagination::nextMaxId).key("next_max_id"),
                            property("nextMinId", &SBInstagramPagination::nextMinId).key("next_min_id"),
                        });
  return map;
}
