#pragma once

#include "SonbrixKit/feed/SBPostSheetViewModel.h"

// The "more" menu of a post: delete, import, edit the caption, hide a collaboration,
// privacy and report, each as the user's rights on the post allow.
class SBMoreViewModel : public SBPostSheetViewModel {
 public:
  using SBPostSheetViewModel::SBPostSheetViewModel;

  bool hideReportIssueButton() const { return hideReportIssueButton_; }
  void setHideReportIssueButton(bool hide) { hideReportIssueButton_ = hide; }

  std::vector<Entry> entries() override;

 private:
  // Presents the view model (none: nothing) as a new level.
  void present(std::shared_ptr<SBBaseViewModel> viewModel) const;

  bool hideReportIssueButton_ = false;
};
