/*
 * Turns a settings row into something that can be selected, with a callback that takes priority
 * over a fixed signal. A row with neither has no select signal.
 */
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"

using platform::reactive::Signal;

SBUserSettingsItemViewModel::SBUserSettingsItemViewModel(const QString& title,
                                                         std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(nullptr, std::move(viewManager)) {
  setTitle(title);
}

std::optional<Signal> SBUserSettingsItemViewModel::selectSignal() {
  if (!didSelect_ && !selectSignal_) return std::nullopt;
  // Deferred, so the callback and the checked state are read at selection, not when the signal is
  // made. The weak pointer makes a vanished row complete quietly.
  return Signal::defer([weak = weak_from_this()] {
    const auto self = std::static_pointer_cast<SBUserSettingsItemViewModel>(weak.lock());
    if (!self) return Signal::empty();
    if (self->didSelect_) return self->didSelect_(self->isSelected());
    return self->selectSignal_ ? *self->selectSignal_ : Signal::empty();
  });
}
