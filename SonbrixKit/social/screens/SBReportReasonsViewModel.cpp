/*
 * Wraps the reason models of a loaded page into rows and exposes that loading as a command. The
 * screen subscribes to the command and executes it; each execution calls next, which maps the page
 * from the reasons model.
 */
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"

#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/social/screens/SBReportReasonModel.h"
#include "SonbrixKit/social/screens/SBReportReasonViewModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"

using platform::reactive::Command;
using platform::reactive::Signal;

SBReportReasonsViewModel::SBReportReasonsViewModel(std::shared_ptr<SBReportReasonsModel> model,
                                                   std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(std::move(model), std::move(viewManager)) {}

Signal SBReportReasonsViewModel::next() const {
  // Valid because the constructor accepts an SBReportReasonsModel as the model.
  const auto& reasons = static_cast<const SBReportReasonsModel&>(*model());
  return reasons.next().map([viewManager = viewManager()](const QVariant& value) {
    const auto page = value.value<std::shared_ptr<SBPagination>>();
    if (!page) return value;
    QVariantList rows;
    for (const auto& reason : page->records<SBReportReasonModel>())
      rows.append(QVariant::fromValue(std::make_shared<SBReportReasonViewModel>(reason, viewManager)));
    auto mapped = std::make_shared<SBPagination>(*page);
    mapped->data = rows;
    return QVariant::fromValue(mapped);
  });
}

Command SBReportReasonsViewModel::loadCommand() {
  if (!loadCommand_) {
    // The command is stored in this view model, so a strong capture would form a cycle and neither
    // would be freed. Once the view model is gone, an execution completes without a value.
    loadCommand_ = Command([weakSelf = std::weak_ptr<SBBaseViewModel>(shared_from_this())](const QVariant&) {
      const auto self = std::static_pointer_cast<SBReportReasonsViewModel>(weakSelf.lock());
      return self ? self->next() : Signal::empty();
    });
  }
  return *loadCommand_;
}
