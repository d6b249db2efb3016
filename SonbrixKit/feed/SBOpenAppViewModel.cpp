/*
 * Follows an app link when its signal is subscribed, and turns to a fallback action if the link
 * reports failure.
 */
#include "SonbrixKit/feed/SBOpenAppViewModel.h"

#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

using platform::reactive::Signal;

SBOpenAppViewModel::SBOpenAppViewModel(std::shared_ptr<SBOpenModel> model, std::shared_ptr<SBViewManager> viewManager,
                                       std::shared_ptr<SBActionBaseViewModel> fallback)
    : SBActionBaseViewModel(std::move(model), std::move(viewManager)), fallback_(std::move(fallback)) {}

Signal SBOpenAppViewModel::actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>&,
                                                        const SBActionSender& sender) {
  const auto link = std::static_pointer_cast<SBOpenModel>(model());
  // Captures copies instead of `this`, so a subscription may run after the view model is gone.
  return Signal::defer([link, fallback = fallback_, viewManager = viewManager(), sender] {
    // The order counts: open() has its effect here, and only its false result leads to the
    // fallback.
    if (link && link->canOpenURL() && !link->open() && fallback && viewManager) {
      return viewManager->action(fallback, sender);
    }
    return Signal::empty();
  });
}
