/*
 * Turns one reason into styled text and offers two ways to act on it: opening a web form or
 * reporting directly. The caller picks between them with hasURL; both reach the item through the
 * reason model.
 */
#include "SonbrixKit/social/screens/SBReportReasonViewModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/screens/SBReportReasonModel.h"
#include "SonbrixKit/social/screens/SBWebContentModel.h"
#include "SonbrixKit/social/screens/SBWebContentViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

// The model is copied to the base rather than moved, because the next initialiser still reads its
// text.
SBReportReasonViewModel::SBReportReasonViewModel(std::shared_ptr<SBReportReasonModel> model,
                                                 std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)),
      reasonOptionString_(model->reason(), regularSBFeedFontWithSize(14), sbFeedDarkTextColor()) {}

SBReportReasonModel& SBReportReasonViewModel::reasonModel() const {
  // The downcast relies on the constructor, which takes an SBReportReasonModel and hands it to the
  // base.
  return static_cast<SBReportReasonModel&>(*model());
}

bool SBReportReasonViewModel::hasURL() const { return reasonModel().hasReportUrl(); }

void SBReportReasonViewModel::handleWebDetail() {
  const SBReportReasonModel& reason = reasonModel();
  // The temporary strong pointer keeps the item alive until its id has been read; afterwards the
  // form's address stands on its own.
  const auto form = reason.reportURLForModel(reason.modelToReport());
  if (!form || !viewManager()) return;
  auto page = std::make_shared<SBWebContentModel>(form->toString(QUrl::FullyEncoded),
                                                  SBCoreKitConstants::localizedString(QStringLiteral("Report issue")),
                                                  reason.sessionModel());
  viewManager()->pushViewModel(std::make_shared<SBWebContentViewModel>(std::move(page), viewManager()));
}

std::optional<platform::reactive::Signal> SBReportReasonViewModel::handleReportWithReason() const {
  return reasonModel().handleReportModelWithReason();
}
