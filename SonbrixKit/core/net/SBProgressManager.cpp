/*
 * Scales byte counts into a slice of an overall progress and reports them through a block.
 * onTotalBytes records the counts under the lock and then reports through onProgress, which needs
 * no lock because the slice and the block never change after construction.
 */
#include "SonbrixKit/core/net/SBProgressManager.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>

SBProgressManager::SBProgressManager(double from, double to, ProgressBlock block)
    : from_(from), to_(to), block_(std::move(block)) {}

std::shared_ptr<SBProgressManager> SBProgressManager::onlyWithProgressBlock(ProgressBlock block) {
  return std::make_shared<SBProgressManager>(0.0, 1.0, std::move(block));
}

void SBProgressManager::onTotalBytes(qint64 totalBytes, qint64 totalBytesExpected) {
  // Keeps the division below from a zero divisor; the last report time stays as it was, too.
  if (totalBytesExpected <= 0) return;
  {
    std::lock_guard lock(mutex_);
    totalBytes_ = totalBytes;
    totalBytesExpected_ = totalBytesExpected;
    lastReportTime_ = QDateTime::currentDateTimeUtc();
  }
  onProgress(double(totalBytes) / double(totalBytesExpected));
}

void SBProgressManager::onProgress(double fraction) {
  if (!block_) return;
  // In a slice from 0.5 to 1, a fraction of 0.5 gives 0.75. Only the lower end is held: a fraction
  // above 1 goes past `to_`.
  const double progress = std::max(0.0, from_ + (to_ - from_) * fraction);
  // The block is copied into the task, so the manager may be gone by the time it runs.
  platform::foundation::DispatchQueue::main().async([block = block_, progress] { block(progress); });
}

std::shared_ptr<SBProgressManager> SBProgressManager::convertToPartialProgressForPart(unsigned part,
                                                                                      unsigned numberOfParts) const {
  // Part 2 of 4 of the range 0 to 1 has width 0.25 and runs from 0.25 to 0.5. `part` is unsigned,
  // so 0 would wrap around in `part - 1`; `numberOfParts` must not be 0.
  const double width = (to_ - from_) / numberOfParts;
  const double from = from_ + (part - 1) * width;
  return std::make_shared<SBProgressManager>(from, from + width, block_);
}

qint64 SBProgressManager::totalBytes() const {
  std::lock_guard lock(mutex_);
  return totalBytes_;
}

qint64 SBProgressManager::totalBytesExpected() const {
  std::lock_guard lock(mutex_);
  return totalBytesExpected_;
}

QDateTime SBProgressManager::lastReportTime() const {
  std::lock_guard lock(mutex_);
  return lastReportTime_;
}

QString SBProgressManager::rangeText() const {
  std::lock_guard lock(mutex_);
  return rangeText_;
}

void SBProgressManager::setRangeText(const QString& text) {
  std::lock_guard lock(mutex_);
  rangeText_ = text;
}
