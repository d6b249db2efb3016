#pragma once

#include "SonbrixKit/social/viewmodels/SBActionBaseViewModel.h"
#include "platform/ui/controllers/StoreProductViewController.h"

class SBStoreKitModel;

// Shows the store page of a post's app over the current screen, as the fallback
// when that app cannot be opened. The action ends when the user is done with it.
class SBStoreKitViewModel : public SBActionBaseViewModel {
 public:
  SBStoreKitViewModel(std::shared_ptr<SBStoreKitModel> model, std::shared_ptr<SBViewManager> viewManager);

  // Presents the store page over `screen` on the main thread; sends the finished
  // sheet once and completes when the user is done. Completes at once, showing
  // nothing, when the app has no store identifier.
  platform::reactive::Signal actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                          const SBActionSender& sender) override;
};
