#pragma once

#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

class SBTagsModel;

// The trending hashtags of the Discover tab, titled "TRENDING HASHTAGS" in the user's
// language: one page of tag rows, fetched again on refresh. Main thread.
class SBTagsViewModel : public SBNavigateableBaseViewModel, public SBAsyncModel {
 public:
  SBTagsViewModel(std::shared_ptr<SBTagsModel> model, std::shared_ptr<SBViewManager> viewManager);

  // One QVariantList of std::shared_ptr<SBBaseViewModel> (SBTagViewModel each).
  platform::reactive::Signal next() override;
  platform::reactive::Signal refresh() override { return next(); }

 private:
  std::shared_ptr<SBTagsModel> tags_;
};
