#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

class SBSuggestedUserFollowModel;
class SBUserViewModel;

// One artist of the suggested artists strip, shown and acted on through its user view
// model. Its model is an SBSuggestedUserFollowModel with a user model. Main thread.
class SBSuggestedUserToFollowViewModel : public SBNavigateableBaseViewModel {
 public:
  SBSuggestedUserToFollowViewModel(std::shared_ptr<SBSuggestedUserFollowModel> model,
                                   std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBSuggestedUserFollowModel>& followModel() const { return followModel_; }
  const std::shared_ptr<SBUserViewModel>& userViewModel() const { return userViewModel_; }

 private:
  std::shared_ptr<SBSuggestedUserFollowModel> followModel_;
  std::shared_ptr<SBUserViewModel> userViewModel_;
};
