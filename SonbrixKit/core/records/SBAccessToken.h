#pragma once

#include "platform/mapping/JsonMap.h"

#include <QMetaType>
#include <QString>

#include <memory>

class QXKUser;
class SBCache;

// The service's answer to a sign-in, a registration or an anonymous account: the
// user's profile and the access token that signs the user's requests. Only the
// token is kept here, in the secure cache; the user is kept on its own.
struct SBAccessToken {
  static inline const QString accessTokenKey = QStringLiteral("co.sonbrix.sdk.access-token");

  std::shared_ptr<QXKUser> user;
  QString token;

  // The secure cache is the process's shared SBCache unless one is given.
  static void cacheToken(const QString& token);
  static void cacheToken(const QString& token, SBCache& cache);
  // Null when none is stored; a stored value that is not a text is removed.
  static QString fetchAccessToken();
  static QString fetchAccessToken(SBCache& cache);
  static void clearCache();
  static void clearCache(SBCache& cache);

  static const platform::mapping::JsonMap<SBAccessToken>& jsonMap();
};

Q_DECLARE_METATYPE(std::shared_ptr<SBAccessToken>)
