#pragma once

#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

class SBFeedUsersModel;

// A titled list of users paged from a users model (likers, collaborators,
// followers, ...), each page's users turned into the owner rows the people screens
// install. It neither refreshes nor drops rows. Main thread.
class SBFeedUsersViewModel : public SBNavigateableBaseViewModel, public SBAsyncModel {
 public:
  SBFeedUsersViewModel(std::shared_ptr<SBFeedUsersModel> model, std::shared_ptr<SBViewManager> viewManager,
                       const QString& title);

  // The title upper-cased in the current locale, fixed at creation.
  const QString& infoText() const { return infoText_; }

  platform::reactive::Signal next() override;
  bool hasMore() const override;

  // How a user model of a page becomes a row; installed by the people screens.
  // Without it a page's users are dropped.
  using RowMaker = std::function<std::shared_ptr<SBBaseViewModel>(const std::shared_ptr<SBBaseModel>& user,
                                                                  const std::shared_ptr<SBViewManager>& viewManager)>;
  static void installRowMaker(RowMaker maker);
  // The installed maker's row of `user`; none without a maker or a user.
  static std::shared_ptr<SBBaseViewModel> makeRow(const std::shared_ptr<SBBaseModel>& user,
                                                  const std::shared_ptr<SBViewManager>& viewManager);

 private:
  QString infoText_;
};
