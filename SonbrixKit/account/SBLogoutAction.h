#pragma once

#include "SonbrixKit/social/viewmodels/SBActionBaseViewModel.h"
#include "platform/reactive/ObservableProperty.h"

// The sign-out row's action: asks "Are you sure you want to sign out?" and, on
// YES, signs the session out. Its signal sends the answer (true after signing out)
// and completes. Made for one use.
class SBLogoutAction : public SBActionBaseViewModel {
 public:
  using SBActionBaseViewModel::SBActionBaseViewModel;

  bool loggedOut() const { return loggedOut_.get<bool>(); }

  platform::reactive::Signal actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                          const SBActionSender& sender) override;

 private:
  platform::reactive::ObservableProperty loggedOut_{false};
};
