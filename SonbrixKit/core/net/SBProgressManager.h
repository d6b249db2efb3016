#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// Maps byte counts to a progress value within the sub-range [from, to] of an
// overall progress and hands it to its block, always asynchronously on the main
// queue. Counts may arrive on any thread.
class SBProgressManager {
 public:
  using ProgressBlock = std::function<void(double progress)>;

  SBProgressManager(double from, double to, ProgressBlock block);
  // The whole range, 0 to 1.
  static std::shared_ptr<SBProgressManager> onlyWithProgressBlock(ProgressBlock block);

  // Nothing happens while the expected count is unknown (0 or less).
  void onTotalBytes(qint64 totalBytes, qint64 totalBytesExpected);
  // from + (to − from) × fraction, never below 0.
  void onProgress(double fraction);
  // The slice of part `part` (from 1) of `numberOfParts` equal parts of this range.
  std::shared_ptr<SBProgressManager> convertToPartialProgressForPart(unsigned part, unsigned numberOfParts) const;

  double from() const { return from_; }
  double to() const { return to_; }
  qint64 totalBytes() const;
  qint64 totalBytesExpected() const;
  // When byte counts last arrived; the manager's creation before the first.
  QDateTime lastReportTime() const;
  // Written and read by the upload manager only.
  QString rangeText() const;
  void setRangeText(const QString& text);

 private:
  const double from_;
  const double to_;
  const ProgressBlock block_;
  mutable std::mutex mutex_;
  qint64 totalBytes_ = 0;
  qint64 totalBytesExpected_ = 0;
  QDateTime lastReportTime_ = QDateTime::currentDateTimeUtc();
  QString rangeText_;
};
