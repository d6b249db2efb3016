/*
 * Joins two roles in one row object: the search result base supplies showing and previewing,
 * driven by target(), while the people row interface exposes the name and picture as signals.
 */
#pragma once

#include "SonbrixKit/discover/SBSearchResultViewModel.h"
#include "SonbrixKit/feed/SBPeopleRowViewModel.h"

class SBPeopleSearchResultModel;
class SBUserModel;

// A user row of the people search; opening it shows the user's profile.
class SBPeopleSearchResultViewModel : public SBSearchResultViewModel, public SBPeopleRowViewModel {
 public:
  SBPeopleSearchResultViewModel(std::shared_ptr<SBPeopleSearchResultModel> model,
                                std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBUserModel>& userModel() const { return userModel_; }
  platform::reactive::Signal usernameSignal() const override;
  platform::reactive::Signal profileImageUrlSignal() const override;

 protected:
  std::shared_ptr<SBBaseViewModel> target() override;

 private:
  // Made in the constructor and shared with the profile view models that target() creates.
  std::shared_ptr<SBUserModel> userModel_;
};
