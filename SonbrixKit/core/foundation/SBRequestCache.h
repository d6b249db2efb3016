#pragma once

#include <QString>
#include <QVariant>

// The caches a provider answers requests from and stores their mapped results in:
// a memory layer for the life of the process and an expiring layer that keeps a
// result for a day. SBCache is the library's. Used from the thread that subscribes
// and from the HTTP client's parsing queue, so it must be safe from any thread.
class SBRequestCache {
 public:
  virtual ~SBRequestCache() = default;
  // None when nothing is stored under `key`.
  virtual QVariant fetchInMemoryForKey(const QString& key) const = 0;
  virtual void cacheInMemory(const QVariant& value, const QString& key) = 0;
  // None when nothing is stored under `key` or it is older than `cacheTime` allows.
  virtual QVariant fetchInsecureModelForKeyExpiresAfter(const QString& key, unsigned cacheTime) = 0;
  virtual void cacheInsecure(const QVariant& value, const QString& key) = 0;
};
