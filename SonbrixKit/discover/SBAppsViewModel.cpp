/*
 * Titles the apps list and turns the model's app records into row view models, asking the model
 * when the signal is subscribed to, not when next() is called.
 */
#include "SonbrixKit/discover/SBAppsViewModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/discover/SBAppModel.h"
#include "SonbrixKit/discover/SBAppViewModel.h"
#include "SonbrixKit/discover/SBAppsModel.h"
#include "SonbrixKit/discover/SBListRows.h"

SBAppsViewModel::SBAppsViewModel(std::shared_ptr<SBAppsModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), apps_(std::move(model)) {
  setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Make")));
}

platform::reactive::Signal SBAppsViewModel::next() {
  const std::weak_ptr<SBBaseViewModel> weakSelf = weak_from_this();
  // Holds the model strongly but this object weakly, so a kept signal does not keep the view model
  // alive; once that is gone, a subscriber gets an empty signal.
  return platform::reactive::Signal::defer([weakSelf, models = apps_] {
    const auto self = std::static_pointer_cast<SBAppsViewModel>(weakSelf.lock());
    return self ? sb_listRows<SBAppViewModel, SBAppModel>(*self, models->next()) : platform::reactive::Signal::empty();
  });
}
