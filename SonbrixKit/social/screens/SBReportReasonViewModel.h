#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/ui/views/AttributedString.h"

#include <optional>

class SBReportReasonModel;

// One row of the report screen: the reason's text and what choosing it does.
class SBReportReasonViewModel : public SBNavigateableBaseViewModel {
 public:
  SBReportReasonViewModel(std::shared_ptr<SBReportReasonModel> model, std::shared_ptr<SBViewManager> viewManager);

  const platform::ui::AttributedString& reasonOptionString() const { return reasonOptionString_; }
  void setReasonOptionString(const platform::ui::AttributedString& text) { reasonOptionString_ = text; }
  bool hasURL() const;

  // Pushes the service's web form for the item ("Report issue"); nothing for a
  // reason without a form or once the item is gone.
  void handleWebDetail();
  // The report of the item with this reason; none once the item is gone.
  std::optional<platform::reactive::Signal> handleReportWithReason() const;

 private:
  SBReportReasonModel& reasonModel() const;

  platform::ui::AttributedString reasonOptionString_;
};
