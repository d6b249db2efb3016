/*
 * Converts a user between the record, its JSON and a stored archive, which wraps that same JSON
 * with a type name. One static map does the JSON work in both directions, and patches are cut from
 * its output by a list of permitted keys. Saving puts the archive in the cache and the email in
 * the keychain; restoring tries the cache first, then an older keychain entry, which it moves to
 * the cache. Following and unfollowing adjust the count and save at once.
 */
#include "SonbrixKit/core/records/QXKUser.h"

#include "SonbrixKit/core/foundation/SBCache.h"
#include "platform/mapping/RecordTransformers.h"
#include "platform/security/KeychainStore.h"

#include <QJsonDocument>

using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::recordListTransformer;
using platform::mapping::recordTransformer;
using platform::mapping::ValueTransformer;
using platform::security::KeychainStore;

namespace {

const QString dateOfBirthFormat = QStringLiteral("yyyy-MM-dd");
const QString pushSettingsKey = QStringLiteral("pushNotificationSettings");
// The stored form names its type, so stored bytes of another kind never read as a user.
const QString archiveTypeKey = QStringLiteral("type");
const QString archiveRecordKey = QStringLiteral("record");
const QString archiveType = QStringLiteral("QXKUser");
// The keychain wrapper's default store: the application's own service.
const QString defaultKeychainService = QStringLiteral("vocalyne");

// A list that is empty has no value, so neither the JSON form nor a patch carries it.
ValueTransformer emptyListAsNone(ValueTransformer list) {
  // Only writing is wrapped; reading stays as the list had it. The lambda holds its own copy of
  // toJson because the parameter is gone once this function returns.
  return {list.fromJson, [toJson = list.toJson](const QVariant& value) {
            const QJsonValue json = toJson(value);
            return json.isArray() && json.toArray().isEmpty() ? QJsonValue() : json;
          }};
}

ValueTransformer textList() {
  return {[](const QJsonValue& json, platform::foundation::Error*) { return json.toVariant(); },
          [](const QVariant& value) { return QJsonValue::fromVariant(value); }};
}

}  // namespace

// These are JSON keys, not member names: "snsEndpoint" carries pushToken, "allowCollaboration"
// carries collaborationSettings and "dateOfBirth" carries userDOBText. Renaming a key in jsonMap
// without changing it here drops the field from patches.
const QStringList& QXKUser::allowedPatchKeys() {
  static const QStringList keys{"username", "bio",         "snsEndpoint", "allowCollaboration",
                                "services", "instruments", "dateOfBirth"};
  return keys;
}

std::shared_ptr<QXKUser> QXKUser::fromJson(const QJsonObject& json, platform::foundation::Error* error) {
  return jsonMap().fromJson(json, error);
}

QJsonObject QXKUser::toJson() const { return jsonMap().toJson(*this); }

QVariantMap QXKUser::dictionaryValue() const { return jsonMap().values(*this); }

// An unset field or an empty list is missing from the full JSON and so from the patch, which means
// this patch can change such a field but can't clear it.
QJsonObject QXKUser::patchJSON() const {
  const QJsonObject full = toJson();
  QJsonObject patch;
  for (const QString& key : allowedPatchKeys()) {
    if (full.contains(key)) patch.insert(key, full.value(key));
  }
  // The push settings are not among the permitted keys because they go in by their own patch form
  // instead of their full JSON.
  if (pushNotificationSettings) patch.insert(pushSettingsKey, pushNotificationSettings->patch());
  return patch;
}

// Converts the list directly and not through jsonMap, so the rule that leaves out empty lists does
// not apply here.
QJsonObject QXKUser::patchJsonForServices(const QList<std::shared_ptr<QXKService>>& services) {
  return {{QStringLiteral("services"), platform::mapping::recordsToJson(services)}};
}

QJsonObject QXKUser::patchJsonForService(const QXKService& service) {
  return {{QStringLiteral("services"), QJsonArray{service.json()}}};
}

// Not const, because it shortens the stored text itself: "1990-05-17T00:00:00Z" is cut to its
// first 10 characters, "1990-05-17", and later JSON carries the short form. Text that doesn't fit
// the format gives an invalid date.
QDate QXKUser::userDOB() {
  if (userDOBText.isNull()) return {};
  if (userDOBText.size() > dateOfBirthFormat.size()) userDOBText.truncate(dateOfBirthFormat.size());
  return QDate::fromString(userDOBText, dateOfBirthFormat);
}

// An invalid date is stored as empty text, which userDOB reads back as an invalid date.
void QXKUser::setUserDOB(const QDate& date) { userDOBText = date.toString(dateOfBirthFormat); }

bool QXKUser::isSonBrixUser() const { return !email.isEmpty(); }

// Null entries are skipped, and names must match in case: "vinev2" does not match "VineV2".
bool QXKUser::isConnectedToService(const QString& name) const {
  return std::any_of(services.cbegin(), services.cend(),
                     [&](const auto& service) { return service && service->name == name; });
}

bool QXKUser::isConnectedToInstagramOrVine() const {
  return isConnectedToService(QXKService::instagram) || isConnectedToService(QXKService::vineV2);
}

SBSocialNetworkUser QXKUser::socialNetworkUser() const {
  SBSocialNetworkUser user;
  user.socialNetwork = 0;
  user.userName = username;
  user.userProfileImageURL = profileImageUrl;
  user.userProfileURL = profileUrl;
  return user;
}

// The id passed in is ignored: only this record's own count changes, and an unset count becomes 1.
void QXKUser::follow(const QString&, SBCache& cache, KeychainStore& keychain) {
  followingCount = followingCount.value_or(0) + 1;
  save(cache, keychain);
}

void QXKUser::unfollow(const QString&, SBCache& cache, KeychainStore& keychain) {
  // An unset or zero count would become -1, so the result is held at 0.
  followingCount = std::max<qint64>(followingCount.value_or(0) - 1, 0);
  save(cache, keychain);
}

void QXKUser::save(SBCache& cache, KeychainStore& keychain) const {
  cache.cacheData(archivedData(), storeKey);
  // Removed first so that saving a user without an email doesn't leave the previous user's address
  // for lastEmailUsed to return.
  keychain.removeItem(lastEmailKey);
  if (!email.isEmpty()) keychain.setString(email, lastEmailKey);
}

std::shared_ptr<QXKUser> QXKUser::restore(SBCache& cache, KeychainStore& keychain) {
  if (const auto stored = cache.fetchDataForKey(storeKey)) {
    if (auto user = unarchive(*stored)) return user;
    // Stored bytes that don't read as a user are dropped, so they are not tried again at the next
    // restore, and the search goes on to the keychain.
    clear(cache);
  }
  const auto legacy = keychain.data(legacyStoreKey);
  auto user = legacy ? unarchive(*legacy) : nullptr;
  // A legacy entry that can't be read stays in the keychain; one that can is removed and saved in
  // the cache, so this move happens once.
  if (!user) return nullptr;
  keychain.removeItem(legacyStoreKey);
  user->save(cache, keychain);
  return user;
}

std::optional<QString> QXKUser::lastEmailUsed(KeychainStore& keychain) { return keychain.string(lastEmailKey); }

// Leaves the email in the keychain, so lastEmailUsed still answers afterwards.
void QXKUser::clear(SBCache& cache) { cache.clearCacheForKey(storeKey); }

KeychainStore QXKUser::defaultKeychain() { return KeychainStore(defaultKeychainService); }

QByteArray QXKUser::archivedData() const {
  const QJsonObject archive{{archiveTypeKey, archiveType}, {archiveRecordKey, toJson()}};
  return QJsonDocument(archive).toJson(QJsonDocument::Compact);
}

std::shared_ptr<QXKUser> QXKUser::unarchive(const QByteArray& data) {
  const QJsonDocument document = QJsonDocument::fromJson(data);
  const QJsonObject archive = document.object();
  // Data that isn't JSON parses to an empty object, whose missing type fails this test as well.
  if (archive.value(archiveTypeKey).toString() != archiveType) return nullptr;
  const QJsonValue record = archive.value(archiveRecordKey);
  return record.isObject() ? fromJson(record.toObject()) : nullptr;
}

// Fills only a blank, so with userId already "42" an alias key carrying "7" changes nothing.
void QXKUser::setUserIdAlias(QString id) {
  if (userId.isEmpty()) userId = std::move(id);
}

void QXKUser::setUsernameAlias(QString name) {
  if (username.isEmpty()) username = std::move(name);
}

const JsonMap<QXKUser>& QXKUser::jsonMap() {
  using U = QXKUser;
  // The id may arrive as "profileID", "userId" or "id", and the name as "username" or "userName";
  // the alias rows go through setters that fill only a blank. Omitting nulls is what patchJSON
  // relies on to leave unset fields out.
  static const JsonMap<U> map(
      NullValues::Omit,
      {
          property("userId", &U::userId).key("profileID"),
          property("url", &U::url).key("profileUrl"),
          property("instruments", &U::instruments).through(emptyListAsNone(textList())),
          property("services", &U::services).through(emptyListAsNone(recordListTransformer<QXKService>())),
          property("appVersion", &U::appVersion),
          property("appPlatformVersion", &U::appPlatformVersion),
          property("email", &U::email),
          property("username", &U::username),
          property("bio", &U::bio),
          property("profileImageUrl", &U::profileImageUrl).through(ValueTransformer::url()),
          property("profileUrl", &U::profileUrl).through(ValueTransformer::url()),
          property("profileImagePrivateUrl", &U::profileImagePrivateUrl).through(ValueTransformer::url()),
          property("isAnonymous", &U::isAnonymous).through(ValueTransformer::boolean()),
          property("isFollowing", &U::isFollowing).through(ValueTransformer::boolean()),
          property("isBlocked", &U::isBlocked).through(ValueTransformer::boolean()),
          property("pushToken", &U::pushToken).key("snsEndpoint"),
          property("followersCount", &U::followersCount),
          property("followingCount", &U::followingCount),
          property("collaboratorsCount", &U::collaboratorsCount),
          property("publicPostsCount", &U::publicPostsCount).key("postsCount"),
          property("playlistPostsCount", &U::playlistPostsCount),
          property("pushNotificationSettings", &U::pushNotificationSettings)
              .through(recordTransformer<SBUserPushSettings>()),
          property("collaborationSettings", &U::collaborationSettings).key("allowCollaboration"),
          property("userId2", &U::noAlias, &U::setUserIdAlias).key("userId"),
          property("userId3", &U::noAlias, &U::setUserIdAlias).key("id"),
          property("username2", &U::noAlias, &U::setUsernameAlias).key("userName"),
          property("userDOBText", &U::userDOBText).key("dateOfBirth"),
      });
  return map;
}
