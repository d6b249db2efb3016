#pragma once

#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

class SBDiscoverBannerModel;

// The banner carousel's list: one page of banner rows, read again on refresh.
class SBDiscoverBannerViewModel : public SBNavigateableBaseViewModel, public SBAsyncModel {
 public:
  SBDiscoverBannerViewModel(std::shared_ptr<SBDiscoverBannerModel> model, std::shared_ptr<SBViewManager> viewManager);

  // One QVariantList of std::shared_ptr<SBBaseViewModel> (SBBannerViewModel each).
  platform::reactive::Signal next() override;
  platform::reactive::Signal refresh() override { return next(); }

 private:
  std::shared_ptr<SBDiscoverBannerModel> banners_;
};
