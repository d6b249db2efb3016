/*
 * Wraps one suggested user's model and builds the user view model from the user model inside it.
 */
#include "SonbrixKit/people/SBSuggestedUserToFollowViewModel.h"

#include "SonbrixKit/people/SBSuggestedUserFollowModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"

// The base receives copies, since the members below move from both parameters.
SBSuggestedUserToFollowViewModel::SBSuggestedUserToFollowViewModel(std::shared_ptr<SBSuggestedUserFollowModel> model,
                                                                   std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, viewManager),
      followModel_(std::move(model)),
      userViewModel_(std::make_shared<SBUserViewModel>(followModel_->userModel(), std::move(viewManager))) {}
