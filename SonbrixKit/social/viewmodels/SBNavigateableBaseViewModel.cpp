/*
 * Builds a screen's two closing commands on demand. Both come from `dismissing`, which closes the
 * level through the view manager on each execution; they differ only in the signal answered
 * afterwards. A command set from outside is kept instead of a built one.
 */
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

#include "SonbrixKit/social/viewmodels/SBViewManager.h"

using platform::reactive::Command;
using platform::reactive::Signal;

SBNavigateableBaseViewModel::SBNavigateableBaseViewModel(std::shared_ptr<SBBaseModel> model,
                                                         std::shared_ptr<SBViewManager> viewManager)
    : SBBaseViewModel(std::move(model)), viewManager_(std::move(viewManager)) {}

namespace {
// A command that closes the view model's current level, then answers `after`.
Command dismissing(std::weak_ptr<SBBaseViewModel> weakViewModel, Signal after) {
  // Held weakly because the view model stores the command, and a strong capture would keep it
  // alive.
  return Command([weakViewModel, after](const QVariant&) {
    // The unchecked cast holds because the callers below pass only their own weak pointer.
    const auto viewModel = std::static_pointer_cast<SBNavigateableBaseViewModel>(weakViewModel.lock());
    if (viewModel && viewModel->viewManager()) viewModel->viewManager()->dismiss();
    return after;
  });
}
}  // namespace

Command SBNavigateableBaseViewModel::doneCommand() {
  if (!doneCommand_) doneCommand_ = dismissing(weak_from_this(), Signal::value(QVariant()));
  return *doneCommand_;
}

std::optional<Command> SBNavigateableBaseViewModel::cancelCommand() {
  if (!cancelCommand_ && viewManager_ && viewManager_->modal())
    cancelCommand_ = dismissing(weak_from_this(), Signal::empty());
  return cancelCommand_;
}
