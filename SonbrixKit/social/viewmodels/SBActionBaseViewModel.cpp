/*
 * Keeps the view manager beside the model and answers each action with an empty signal, so a
 * subclass without an action of its own finishes without sending a value.
 */
#include "SonbrixKit/social/viewmodels/SBActionBaseViewModel.h"

#include "SonbrixKit/social/viewmodels/SBViewManager.h"

SBActionBaseViewModel::SBActionBaseViewModel(std::shared_ptr<SBBaseModel> model,
                                             std::shared_ptr<SBViewManager> viewManager)
    : SBBaseViewModel(std::move(model)), viewManager_(std::move(viewManager)) {}

platform::reactive::Signal SBActionBaseViewModel::actionOnViewControllerSender(
    const std::shared_ptr<platform::ui::ViewController>&, const SBActionSender&) {
  return platform::reactive::Signal::empty();
}
