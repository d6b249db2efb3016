/*
 * Copies an app's texts and icon address at creation, wraps its post models in view models in the
 * same order, and turns a press on Make into an action of the view manager.
 */
#include "SonbrixKit/discover/SBAppViewModel.h"

#include "SonbrixKit/discover/SBAppModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBOpenAppViewModel.h"
#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/social/screens/SBStoreKitViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

SBAppViewModel::SBAppViewModel(std::shared_ptr<SBAppModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), app_(std::move(model)) {
  // An app without links keeps an empty name and icon URL.
  if (const auto& links = app_->app().appLinks) {
    appName_ = links->name;
    appIconURL_ = links->iconURL;
  }
  appDescription_ = app_->app().appDescription;
  for (const auto& post : app_->postModels()) {
    auto postViewModel = SBFeedPostViewModel::create(post, this->viewManager(), true, false);
    postViewModel->setShowVideoPlayIcon(false);
    postViewModel->setTrackingViewController(trackingViewController());
    postViewModels_ << std::move(postViewModel);
  }
}

platform::reactive::Signal SBAppViewModel::makeCommand(const SBActionSender& sender) {
  // Without a view manager the signal completes with no value, so a waiting sender is still
  // released.
  if (!viewManager()) return platform::reactive::Signal::empty();
  auto fallback = std::make_shared<SBStoreKitViewModel>(app_->store(), viewManager());
  // The store page travels along as the fallback of the open action.
  return viewManager()->action(std::make_shared<SBOpenAppViewModel>(app_->make(), viewManager(), std::move(fallback)),
                               sender);
}
