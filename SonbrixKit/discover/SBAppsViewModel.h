#pragma once

#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

class SBAppsModel;

// The partner apps, titled "Make" in the user's language unless the opener says
// otherwise: one page of app rows, loaded once; no refresh, no further pages and no
// deletions. Main thread.
class SBAppsViewModel : public SBNavigateableBaseViewModel, public SBAsyncModel {
 public:
  SBAppsViewModel(std::shared_ptr<SBAppsModel> model, std::shared_ptr<SBViewManager> viewManager);

  // One QVariantList of std::shared_ptr<SBBaseViewModel> (SBAppViewModel each).
  platform::reactive::Signal next() override;

 private:
  std::shared_ptr<SBAppsModel> apps_;
};
