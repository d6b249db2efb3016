/*
 * Builds the web form's address for an item, and starts the report of the bound item if it still
 * exists.
 */
#include "SonbrixKit/social/screens/SBReportReasonModel.h"

#include "SonbrixKit/core/lists/SBReportReason.h"
#include "SonbrixKit/social/models/SBReportable.h"

// A record without an id gets 0, and that is the id its report carries.
SBReportReasonModel::SBReportReasonModel(const SBReportReason& reason, std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)),
      reasonId_(reason.reasonId.value_or(0)),
      reason_(reason.reason),
      reportUrl_(reason.reportUrl) {}

std::optional<QUrl> SBReportReasonModel::reportURLForModel(const std::shared_ptr<SBReportable>& item) const {
  if (!hasReportUrl() || !item) return std::nullopt;
  QUrl url = reportUrl_;
  QString path = url.path(QUrl::FullyEncoded);
  if (!path.endsWith(u'/')) path += u'/';
  // The id is one segment whatever it holds, so it cannot climb out of the form's path.
  path += QString::fromLatin1(QUrl::toPercentEncoding(item->reportItemId()));
  // The path was read in encoded form and must go back that way: "/form" with id "a/b" gives
  // "/form/a%2Fb", which decoded mode would turn into "%252F".
  url.setPath(path, QUrl::TolerantMode);
  return url;
}

std::optional<platform::reactive::Signal> SBReportReasonModel::handleReportModelWithReason() const {
  const auto item = modelToReport();
  if (!item) return std::nullopt;
  return item->reportWithReason(reasonId_);
}
