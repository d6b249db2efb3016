/*
 * Keeps one change counter per profile id behind a mutex; an id that was never marked counts as 0.
 */
#include "SonbrixKit/core/api/SBUserChanges.h"

quint64 SBUserChanges::count(const QString& profileId) const {
  std::lock_guard lock(mutex_);
  return counts_.value(profileId);
}

void SBUserChanges::mark(const QStringList& profileIds) {
  std::lock_guard lock(mutex_);
  for (const QString& profileId : profileIds) {
    if (!profileId.isEmpty()) ++counts_[profileId];
  }
}
