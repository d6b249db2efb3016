/*
 * Feeds the banner carousel by turning the banner model's list into row view models. The work is
 * deferred, so each subscription, including one made through refresh, reads the banners again.
 */
#include "SonbrixKit/discover/SBDiscoverBannerViewModel.h"

#include "SonbrixKit/discover/SBBannerModel.h"
#include "SonbrixKit/discover/SBBannerViewModel.h"
#include "SonbrixKit/discover/SBDiscoverBannerModel.h"
#include "SonbrixKit/discover/SBListRows.h"

SBDiscoverBannerViewModel::SBDiscoverBannerViewModel(std::shared_ptr<SBDiscoverBannerModel> model,
                                                     std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), banners_(std::move(model)) {}

platform::reactive::Signal SBDiscoverBannerViewModel::next() {
  // The closure holds the banner model strongly but this view model weakly: the signal does not
  // prolong its life, and ends up empty once it has gone.
  const std::weak_ptr<SBBaseViewModel> weakSelf = weak_from_this();
  return platform::reactive::Signal::defer([weakSelf, models = banners_] {
    const auto self = std::static_pointer_cast<SBDiscoverBannerViewModel>(weakSelf.lock());
    return self ? sb_listRows<SBBannerViewModel, SBBannerModel>(*self, models->next())
                : platform::reactive::Signal::empty();
  });
}
