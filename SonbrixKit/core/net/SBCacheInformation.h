#pragma once

#include <QString>

// Where a request's mapped result is cached: under `cacheKey`, in memory for the
// life of the process when `cacheTime` is 1, else in the user defaults for a day.
class SBCacheInformation {
 public:
  static constexpr unsigned inMemoryCacheTime = 1;

  static SBCacheInformation withCacheKey(const QString& cacheKey, unsigned cacheTime) { return {cacheKey, cacheTime}; }

  const QString& cacheKey() const { return cacheKey_; }
  unsigned cacheTime() const { return cacheTime_; }
  bool isInMemory() const { return cacheTime_ == inMemoryCacheTime; }

 private:
  SBCacheInformation(QString cacheKey, unsigned cacheTime) : cacheKey_(std::move(cacheKey)), cacheTime_(cacheTime) {}

  QString cacheKey_;
  unsigned cacheTime_;
};
