#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

#include <optional>

class SBReportReasonsModel;

// The report screen's view model: which kind of item is reported and the loading of
// its reasons as rows.
class SBReportReasonsViewModel : public SBNavigateableBaseViewModel {
 public:
  enum ReportType { Account = 0, Post = 1, Comment = 2 };

  SBReportReasonsViewModel(std::shared_ptr<SBReportReasonsModel> model, std::shared_ptr<SBViewManager> viewManager);

  // Decides the question shown; any value above Comment reads as a comment.
  int reportType() const { return reportType_; }
  void setReportType(int type) { reportType_ = type; }

  // The reasons' page with one SBReportReasonViewModel per reason as its data.
  platform::reactive::Signal next() const;
  // Made on first read: each execution loads `next`.
  platform::reactive::Command loadCommand();

 private:
  int reportType_ = Account;
  std::optional<platform::reactive::Command> loadCommand_;
};
