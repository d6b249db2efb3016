#pragma once

#include "SonbrixKit/social/SBBaseViewController.h"
#include "platform/foundation/ObserverList.h"

#include <memory>

class SBCollectionViewAdapter;
class SBFeedViewModel;

namespace platform::ui {
class ActivityIndicatorView;
class CollectionView;
}  // namespace platform::ui

// A feed shown as a grid of post thumbnails: pages through the feed as the user
// scrolls, with a spinner while a page loads; a tap opens the post in its feed.
// Main thread only.
class SBFeedCollectionViewController : public SBBaseViewController {
 public:
  static std::shared_ptr<SBFeedCollectionViewController> create(std::shared_ptr<SBFeedViewModel> viewModel);

  const std::shared_ptr<SBFeedViewModel>& viewModel() const { return viewModel_; }
  platform::ui::CollectionView& collectionView() const { return *collectionView_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  const std::shared_ptr<SBCollectionViewAdapter>& adapter() const { return adapter_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  explicit SBFeedCollectionViewController(std::shared_ptr<SBFeedViewModel> viewModel);

  std::shared_ptr<SBFeedViewModel> viewModel_;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<SBCollectionViewAdapter> adapter_;
  platform::foundation::Observation loading_;
};
