#pragma once

#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/foundation/ObserverList.h"
#include "platform/reactive/ScopedDisposable.h"

#include <memory>

class SBFeedViewModel;
class SBPreviewManager;

namespace platform::ui {
class ActivityIndicatorView;
class CollectionView;
class EmptyStateView;
class Label;
}  // namespace platform::ui

// A feed shown as a grid of post thumbnails: pages through the feed as the user
// scrolls, with a spinner while a page loads, the list's empty state ("No items
// available") when loading ends with no posts, and the reason in its place when a load
// fails; a tap opens the post in its feed, a press peeks at it.
// Main thread only.
class SBFeedCollectionViewController : public SBBaseViewController, public SBCollectionViewAdapterDelegate {
 public:
  static std::shared_ptr<SBFeedCollectionViewController> create(std::shared_ptr<SBFeedViewModel> viewModel);
  ~SBFeedCollectionViewController() override;

  const std::shared_ptr<SBFeedViewModel>& viewModel() const { return viewModel_; }
  platform::ui::CollectionView& collectionView() const { return *collectionView_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  // Why the last load of an empty grid failed; hidden while a load runs.
  platform::ui::Label& errorMessageLabel() const { return *errorMessageLabel_; }
  // What an empty grid shows once loading ends; hidden otherwise.
  platform::ui::EmptyStateView& emptyStateView() const { return *emptyStateView_; }
  const std::shared_ptr<SBCollectionViewAdapter>& adapter() const { return adapter_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  std::optional<platform::ui::ContextMenuConfiguration> sbCollectionViewAdapterDidRequestPreviewAtPoint(
      SBCollectionViewAdapter& adapter, const QPointF& point) override;

 private:
  explicit SBFeedCollectionViewController(std::shared_ptr<SBFeedViewModel> viewModel);
  void loadingChanged(bool loading);

  std::shared_ptr<SBFeedViewModel> viewModel_;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<SBCollectionViewAdapter> adapter_;
  std::shared_ptr<platform::ui::Label> errorMessageLabel_;
  std::shared_ptr<platform::ui::EmptyStateView> emptyStateView_;
  std::unique_ptr<SBPreviewManager> previewManager_;
  platform::foundation::Observation loading_;
  platform::reactive::ScopedDisposable errors_;
};
