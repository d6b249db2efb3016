/*
 * Opens the target a subclass supplies, either pushed by the show command or as a preview; both
 * need a target and a view manager and do nothing without them.
 */
#include "SonbrixKit/discover/SBSearchResultViewModel.h"

#include "SonbrixKit/social/viewmodels/SBViewManager.h"

using platform::reactive::Command;
using platform::reactive::Signal;

Command SBSearchResultViewModel::showCommand() {
  if (!showCommand_) showCommand_ = pushTargetCommand();
  return *showCommand_;
}

std::shared_ptr<platform::ui::ViewController> SBSearchResultViewModel::preview() {
  const auto opened = target();
  return opened && viewManager() ? viewManager()->preview(opened) : nullptr;
}

Command SBSearchResultViewModel::pushTargetCommand() {
  // The command is stored in this object, so it holds a weak reference to avoid a cycle.
  const std::weak_ptr<SBBaseViewModel> weakSelf = weak_from_this();
  return Command([weakSelf](const QVariant&) {
    // Deferring makes the target when the command's signal is subscribed to, a new one for each
    // run.
    return Signal::defer([weakSelf] {
      const auto self = std::static_pointer_cast<SBSearchResultViewModel>(weakSelf.lock());
      if (!self) return Signal::empty();
      if (auto opened = self->target(); opened && self->viewManager()) self->viewManager()->pushViewModel(opened);
      return Signal::empty();
    });
  });
}
