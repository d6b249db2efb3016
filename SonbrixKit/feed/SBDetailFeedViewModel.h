#pragma once

#include "SonbrixKit/feed/SBFeedViewModel.h"

// A feed opened at one chosen post: it shows the list the user came from (its data
// source, shared) and the chosen post plays at once.
class SBDetailFeedViewModel : public SBFeedViewModel {
 public:
  using SBFeedViewModel::SBFeedViewModel;

  const std::shared_ptr<SBDataSource>& datasource() const { return datasource_; }
  void setDatasource(std::shared_ptr<SBDataSource> datasource) { datasource_ = std::move(datasource); }
  const std::shared_ptr<SBBaseViewModel>& detailViewModel() const { return detailViewModel_; }
  void setDetailViewModel(std::shared_ptr<SBBaseViewModel> detail) { detailViewModel_ = std::move(detail); }

 private:
  std::shared_ptr<SBDataSource> datasource_;
  std::shared_ptr<SBBaseViewModel> detailViewModel_;
};
