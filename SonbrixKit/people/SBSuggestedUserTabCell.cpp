/*
 * Shows an artist's profile header and posts in one grid driven by an adapter over the page's data
 * source. Binding a data source builds the adapter and the preview manager on the same collection
 * view, then follows the adapter's loading state. Each change of that state measures the header
 * again and places the loading notice below it.
 */
#include "SonbrixKit/people/SBSuggestedUserTabCell.h"

#include "SonbrixKit/people/SBProfileInfoHeaderView.h"
#include "SonbrixKit/people/SBProfileUserPostThumbCell.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/ui/lists/CollectionView.h"

namespace ui = platform::ui;

SBSuggestedUserTabCell::SBSuggestedUserTabCell() : collectionView_(std::make_shared<ui::CollectionView>()) {
  setBackgroundColor(Qt::white);
  collectionView_->setBackgroundColor(Qt::white);
  collectionView_->setScrollEnabled(false);
  addSubview(collectionView_);
  // These are added after the grid so that the spinner and the notice lie on top of it.
  addSubview(loadingNotice_.activityIndicatorView());
  addSubview(loadingNotice_.infoItemLabel());
}

SBSuggestedUserTabCell::~SBSuggestedUserTabCell() = default;

void SBSuggestedUserTabCell::setViewModelDataSource(std::shared_ptr<SBAsyncDatasource> dataSource) {
  viewModelDataSource_ = std::move(dataSource);
  if (!viewModelDataSource_) return;
  const auto profile = std::dynamic_pointer_cast<SBProfileViewModel>(viewModelDataSource_->currentAsyncDataModel());
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      viewModelDataSource_, SBAdapterCellClass::of<SBProfileUserPostThumbCell>());
  configuration->headers = {QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(profile))};
  configuration->headerClass = SBAdapterCellClass::of<SBProfileInfoHeaderView>();
  // Seven posts, for example, take four rows.
  configuration->numberOfItemsPerRow = 2;
  configuration->viewModel = profile;
  adapter_ = std::make_shared<SBCollectionViewAdapter>(configuration, collectionView_);
  previewManager_ = std::make_unique<SBPreviewManager>(collectionView_, adapter_);
  loading_ = adapter_->observeLoadingItem([this](bool loading) { loadingChanged(loading); });
  // The current state is applied once by hand, so the header height and the notice are right even
  // if the loading flag does not change after this.
  loadingChanged(adapter_->loadingItem());
}

void SBSuggestedUserTabCell::loadingChanged(bool loading) {
  const auto profile = std::dynamic_pointer_cast<SBProfileViewModel>(viewModelDataSource_->currentAsyncDataModel());
  // The height depends on the cell's frame and the profile, and is kept for layoutSubviews().
  // Without a profile it is 0, which puts the notice at the top.
  totalHeaderHeight_ = profile ? SBProfileInfoHeaderView::profileHeightInFrame(frame(), *profile) : 0;
  loadingNotice_.placeBelow(totalHeaderHeight_, 0, bounds().width());
  loadingNotice_.loadingChanged(loading, adapter_->hasAvailableData());
}

void SBSuggestedUserTabCell::layoutSubviews() {
  collectionView_->setFrame(bounds());
  loadingNotice_.placeBelow(totalHeaderHeight_, 0, bounds().width());
}
