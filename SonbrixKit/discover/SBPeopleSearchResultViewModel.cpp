/*
 * Backs a user row with an SBUserModel made from the found user: the name and picture are passed
 * on as that model's signals, and opening the row wraps the same model for the profile.
 */
#include "SonbrixKit/discover/SBPeopleSearchResultViewModel.h"

#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/discover/SBPeopleSearchResultModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"

// The base gets a copy of the model pointer, not a moved one, because the user model is built from
// it afterwards.
SBPeopleSearchResultViewModel::SBPeopleSearchResultViewModel(std::shared_ptr<SBPeopleSearchResultModel> model,
                                                             std::shared_ptr<SBViewManager> viewManager)
    : SBSearchResultViewModel(model, std::move(viewManager)),
      userModel_(SBUserModel::fromUser(*model->user(), model->sessionModel())) {}

platform::reactive::Signal SBPeopleSearchResultViewModel::usernameSignal() const {
  return userModel_->usernameSignal();
}

platform::reactive::Signal SBPeopleSearchResultViewModel::profileImageUrlSignal() const {
  return userModel_->profileImageUrlSignal();
}

// The user's own view model opens the profile, through the screens registered for it.
std::shared_ptr<SBBaseViewModel> SBPeopleSearchResultViewModel::target() {
  // The profile shares the row's user model, so both read the same state.
  return std::make_shared<SBUserViewModel>(userModel_, viewManager());
}
