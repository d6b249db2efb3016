#pragma once

#include "SonbrixKit/core/records/QXKService.h"
#include "SonbrixKit/core/records/SBSocialNetworkUser.h"
#include "SonbrixKit/core/records/SBUserPushSettings.h"
#include "platform/foundation/Error.h"
#include "platform/mapping/JsonMap.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class SBCache;
namespace platform::security {
class KeychainStore;
}

// The service's user profile: what profiles and sign-ins answer, the signed-in user
// the session keeps, the source of every profile patch, and the form in which the
// signed-in user is stored between launches.
//
// The profile id arrives as "profileID", "userId" or "id" and the name as "username"
// or "userName"; the aliases only fill a value still empty, so "profileID" wins over
// "userId", which wins over "id", and "username" over "userName". The JSON form
// carries only "profileID" and "username".
class QXKUser {
 public:
  // Entry of the secure cache holding the signed-in user.
  static inline const QString storeKey = QStringLiteral("co.sonbrix.sdk.user");
  // Entries of the keychain's default store: the last e-mail used to sign in, and
  // where an earlier version of the library kept the user.
  static inline const QString lastEmailKey = QStringLiteral("co.sonbrix.sdk.useremaillast");
  static inline const QString legacyStoreKey = QStringLiteral("com.qxk.keychain.user");

  // "username", "bio", "snsEndpoint", "allowCollaboration", "services", "instruments", "dateOfBirth".
  static const QStringList& allowedPatchKeys();

  QString userId;
  QString url;  // the profile page address as text
  QStringList instruments;
  QList<std::shared_ptr<QXKService>> services;  // empty when the JSON has none
  QString appVersion;
  QString appPlatformVersion;
  QString email;
  QString username;
  QString bio;
  QUrl profileImageUrl;
  QUrl profileUrl;
  QUrl profileImagePrivateUrl;
  bool isAnonymous = false;
  bool isFollowing = false;
  bool isBlocked = false;
  QString pushToken;  // "snsEndpoint"
  std::optional<qint64> followersCount;
  std::optional<qint64> followingCount;
  std::optional<qint64> collaboratorsCount;
  std::optional<qint64> publicPostsCount;  // "postsCount"
  std::optional<qint64> playlistPostsCount;
  std::shared_ptr<SBUserPushSettings> pushNotificationSettings;
  QString collaborationSettings;  // "allowCollaboration": "always", "request" or "off"
  QString userDOBText;            // "dateOfBirth", "yyyy-MM-dd"

  // Null when `json` does not fit the record; `error` says where.
  static std::shared_ptr<QXKUser> fromJson(const QJsonObject& json, platform::foundation::Error* error = nullptr);
  QJsonObject toJson() const;
  // Property name → value, without the properties that have no value.
  QVariantMap dictionaryValue() const;
  // The allowed patch keys of the JSON form, plus the push settings' own patch.
  QJsonObject patchJSON() const;
  static QJsonObject patchJsonForServices(const QList<std::shared_ptr<QXKService>>& services);
  static QJsonObject patchJsonForService(const QXKService& service);

  // The date of birth; longer stored text is cut to "yyyy-MM-dd" and stored back.
  // Invalid when there is none or it does not parse.
  QDate userDOB();
  void setUserDOB(const QDate& date);

  // Signed in with e-mail and password.
  bool isSonBrixUser() const;
  bool isConnectedToService(const QString& name) const;
  bool isConnectedToInstagramOrVine() const;
  // This user on the service itself (network 0).
  SBSocialNetworkUser socialNetworkUser() const;

  // The signed-in user's following count one up or down, never below 0; then saved.
  void follow(const QString& profileId, SBCache& cache, platform::security::KeychainStore& keychain);
  void unfollow(const QString& profileId, SBCache& cache, platform::security::KeychainStore& keychain);

  // Storage: the record in the secure cache under `storeKey`; its e-mail (or nothing)
  // under `lastEmailKey` in the keychain's default store.
  void save(SBCache& cache, platform::security::KeychainStore& keychain) const;
  // The stored user; else a user found under the legacy entry, moved once into the
  // cache (the legacy entry is then removed); else null. Anything else stored under
  // `storeKey` is removed.
  static std::shared_ptr<QXKUser> restore(SBCache& cache, platform::security::KeychainStore& keychain);
  static std::optional<QString> lastEmailUsed(platform::security::KeychainStore& keychain);
  // Removes the stored user; the last e-mail stays for the sign-in form.
  static void clear(SBCache& cache);
  // The keychain's default store of the application, beside the cache's own service.
  static platform::security::KeychainStore defaultKeychain();

  // The stored form, tagged with the record's type; `unarchive` reads only that tag.
  QByteArray archivedData() const;
  static std::shared_ptr<QXKUser> unarchive(const QByteArray& data);

  static const platform::mapping::JsonMap<QXKUser>& jsonMap();

 private:
  // Aliases used only while mapping; they read as null, so they are never written.
  QString noAlias() const { return {}; }
  void setUserIdAlias(QString id);
  void setUsernameAlias(QString name);
};
