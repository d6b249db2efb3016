#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Signal.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class SBReportable;
struct SBReportReason;

// One reason the service offers for reporting an item, bound to that item. The item
// is held weakly: the reason does not keep a closed post or comment alive.
class SBReportReasonModel : public SBBaseModel {
 public:
  SBReportReasonModel(const SBReportReason& reason, std::shared_ptr<SBSessionModel> sessionModel);

  qint64 reasonId() const { return reasonId_; }
  const QString& reason() const { return reason_; }
  const QUrl& reportUrl() const { return reportUrl_; }
  void setReportUrl(const QUrl& url) { reportUrl_ = url; }
  bool hasReportUrl() const { return !reportUrl_.isEmpty(); }
  std::shared_ptr<SBReportable> modelToReport() const { return modelToReport_.lock(); }
  void setModelToReport(std::weak_ptr<SBReportable> item) { modelToReport_ = std::move(item); }

  // The web form for `item`: the report URL with the item's id as one more path
  // segment. None without a report URL or an item.
  std::optional<QUrl> reportURLForModel(const std::shared_ptr<SBReportable>& item) const;
  // The report of the item with this reason; none once the item is gone.
  std::optional<platform::reactive::Signal> handleReportModelWithReason() const;

 private:
  qint64 reasonId_ = 0;
  QString reason_;
  QUrl reportUrl_;
  std::weak_ptr<SBReportable> modelToReport_;
};
