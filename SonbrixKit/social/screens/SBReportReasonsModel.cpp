/*
 * Asks the session's manager for the reasons of one item type and converts the answer. Each raw
 * record in the page becomes a reason model that knows the item, ready for the view model to wrap
 * into rows.
 */
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/lists/SBReportReason.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/screens/SBReportReasonModel.h"

using platform::reactive::Signal;

SBReportReasonsModel::SBReportReasonsModel(std::shared_ptr<SBReportable> item, const QString& type,
                                           std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), model_(std::move(item)), type_(type) {}

std::shared_ptr<SBReportReasonsModel> SBReportReasonsModel::forFeedPost(std::shared_ptr<SBFeedPostModel> post,
                                                                        std::shared_ptr<SBSessionModel> sessionModel) {
  return std::make_shared<SBReportReasonsModel>(std::move(post), postType, std::move(sessionModel));
}

Signal SBReportReasonsModel::next() const {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::error(SBModelServices::noActiveSession());
  // The mapping runs when the answer arrives, perhaps after this model is gone, so it captures
  // what it needs instead of this. The item is captured weakly so that a pending request does not
  // keep it alive.
  return manager->reportReasonsForType(type_).map(
      [item = std::weak_ptr<SBReportable>(model_), sessionModel = sessionModel()](const QVariant& value) {
        const auto page = value.value<std::shared_ptr<SBPagination>>();
        // A value that is not a page passes through unchanged.
        if (!page) return value;
        QVariantList reasons;
        for (const auto& record : page->records<SBReportReason>()) {
          auto reason = std::make_shared<SBReportReasonModel>(*record, sessionModel);
          reason->setModelToReport(item);
          reasons.append(QVariant::fromValue(reason));
        }
        // Only the data is replaced, on a copy: the page's other fields carry over and the
        // received page keeps its raw records.
        auto mapped = std::make_shared<SBPagination>(*page);
        mapped->data = reasons;
        return QVariant::fromValue(mapped);
      });
}
