/*
 * Tracks the current user id and the ids it replaced, and links each of those to the current one.
 */
#include "SonbrixKit/core/analytics/QXAIdentificationStore.h"

#include "SonbrixKit/core/analytics/QXAUtil.h"
#include "SonbrixKit/core/foundation/SBCache.h"

QXAIdentificationStore::QXAIdentificationStore(SBCache& cache, QString appId)
    : cache_(cache), appId_(std::move(appId)) {}

void QXAIdentificationStore::setNewUserId(const QString& userId) {
  // An empty QString equals a null one, so the null test lets a sign-out through even when no id
  // is set.
  if (!userId.isNull() && userId == userId_) return;
  if (!userId_.isEmpty()) oldUserIds_ << userId_;
  if (!userId.isNull()) {
    userId_ = userId;
    return;
  }
  // A null id starts a fresh random identity and drops the links to earlier ids.
  userId_ = QXAUtil::UUID();
  oldUserIds_.clear();
}

QString QXAIdentificationStore::currentUserId() {
  if (userId_.isEmpty()) userId_ = QXAUtil::UUID();
  return userId_;
}

QVariantList QXAIdentificationStore::linkedUserIds() const {
  QVariantList links;
  for (const QString& oldUserId : oldUserIds_) {
    // After "a", "b" and "c" the links are a to c and b to c, not a chain.
    links << QVariantMap{{"oldUserId", oldUserId}, {"newUserId", userId_}, {"appId", appId_}};
  }
  return links;
}

void QXAIdentificationStore::archive() const {
  cache_.cacheInsecure(oldUserIds_, oldUserIdsKey);
  cache_.cacheInsecure(userId_.isEmpty() ? QVariant() : QVariant(userId_), userIdKey);
}

void QXAIdentificationStore::unarchive() {
  const QVariant oldUserIds = cache_.fetchInsecureModelForKey(oldUserIdsKey);
  if (oldUserIds.isValid()) oldUserIds_ = oldUserIds.toStringList();
  const QVariant userId = cache_.fetchInsecureModelForKey(userIdKey);
  if (userId.isValid()) userId_ = userId.toString();
}
