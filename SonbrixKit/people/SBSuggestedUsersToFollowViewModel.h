#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

#include <QList>

class SBSuggestedUsersToFollowModel;
class SBSuggestedUserToFollowViewModel;

// The suggested artists strip: the artists of the last load, one view model each.
// Artists whose record has no user id are left out: there is nobody to show or follow.
// Main thread.
class SBSuggestedUsersToFollowViewModel : public SBNavigateableBaseViewModel {
 public:
  using Artists = QList<std::shared_ptr<SBSuggestedUserToFollowViewModel>>;

  SBSuggestedUsersToFollowViewModel(std::shared_ptr<SBSuggestedUsersToFollowModel> model,
                                    std::shared_ptr<SBViewManager> viewManager);

  const Artists& suggestedUsers() const { return suggestedUsers_; }

  // Loads the first page: one QVariantList of the artists' view models (as
  // std::shared_ptr<SBBaseViewModel>), kept as `suggestedUsers`. A failure keeps the
  // previous list.
  platform::reactive::Signal next();
  platform::reactive::Signal refresh();

 private:
  std::weak_ptr<SBSuggestedUsersToFollowViewModel> weakSelf();

  std::shared_ptr<SBSuggestedUsersToFollowModel> followModel_;
  Artists suggestedUsers_;
};
