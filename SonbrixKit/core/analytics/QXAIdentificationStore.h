#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class SBCache;

// The pipeline's current user id and the ids the user had before, so the service can
// link them. An anonymous user gets a random id. Archived in the cache's expiring
// layer. Not locked: used from one thread at a time.
class QXAIdentificationStore {
 public:
  static inline const QString userIdKey = QStringLiteral("QXAIdentificationStoreUserId");
  static inline const QString oldUserIdsKey = QStringLiteral("QXAIdentificationStoreOldUserIds");

  // `cache` outlives the store.
  QXAIdentificationStore(SBCache& cache, QString appId);

  // A new id keeps the current one as a former id; a null id starts an anonymous user
  // with a random id and no former ids. The current id again changes nothing.
  void setNewUserId(const QString& userId);
  // Assigns a random id first when there is none.
  QString currentUserId();
  // One {"oldUserId", "newUserId", "appId"} per former id, oldest first; empty without any.
  QVariantList linkedUserIds() const;
  void clearAllOldIds() { oldUserIds_.clear(); }
  void archive() const;
  void unarchive();

  const QString& userId() const { return userId_; }
  const QStringList& oldUserIds() const { return oldUserIds_; }

 private:
  SBCache& cache_;
  QStringList oldUserIds_;
  QString userId_;
  const QString appId_;
};
