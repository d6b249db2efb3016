#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

// How often each user's record has been changed from this device (a follow or
// unfollow, a profile edit, a new picture), counted when the change is sent and again
// when the service has answered it. A profile read during which a user's count moved
// may have been answered from before the change, so its record is not the newest.
// Safe from any thread.
class SBUserChanges {
 public:
  quint64 count(const QString& profileId) const;
  void mark(const QStringList& profileIds);

 private:
  mutable std::mutex mutex_;
  QHash<QString, quint64> counts_;
};
