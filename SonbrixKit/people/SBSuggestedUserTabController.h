#pragma once

#include "SonbrixKit/social/screens/SBCardPagerController.h"

#include <memory>
#include <vector>

class SBAsyncDatasource;
class SBSuggestedUserTabCell;
class SBSuggestedUsersToFollowViewModel;

// The suggested artists pager, pushed from the feed's strip: every suggested artist's
// page as a card, titled "Suggested Artists"; an enlarged card is the artist's page,
// titled "Profile", whose posts then scroll. It opens on the artist tapped in the strip.
// Main thread.
class SBSuggestedUserTabController : public SBCardPagerController {
 public:
  static std::shared_ptr<SBSuggestedUserTabController> create(
      std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel);
  ~SBSuggestedUserTabController() override;

  const std::shared_ptr<SBSuggestedUsersToFollowViewModel>& viewModel() const { return viewModel_; }
  // Builds one data source per artist afresh.
  void setViewModel(std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel);
  const std::vector<std::shared_ptr<SBAsyncDatasource>>& profileViewModelArray() const {
    return profileViewModelArray_;
  }

 protected:
  int numberOfCards() const override { return int(profileViewModelArray_.size()); }
  void bindCard(SBCardPagerCell& cell, int page) override;

 private:
  SBSuggestedUserTabController();

  std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel_;
  std::vector<std::shared_ptr<SBAsyncDatasource>> profileViewModelArray_;
  // Made as each page first shows, then kept with what it loaded.
  std::vector<std::shared_ptr<SBSuggestedUserTabCell>> pages_;
};
