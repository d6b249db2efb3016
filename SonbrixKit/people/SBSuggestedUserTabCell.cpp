#include "SonbrixKit/people/SBSuggestedUserTabCell.h"

#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"
#include "SonbrixKit/people/SBUserTableViewCell.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/SBAdapterConfiguration.h"
#include "SonbrixKit/social/SBAsyncDatasource.h"
#include "SonbrixKit/social/SBCollectionViewAdapter.h"
#include "platform/ui/lists/CollectionView.h"

namespace ui = platform::ui;

SBSuggestedUserTabCell::SBSuggestedUserTabCell() : collectionView_(std::make_shared<ui::CollectionView>()) {
  setBackgroundColor(Qt::white);
  collectionView_->setBackgroundColor(Qt::white);
  collectionView_->setScrollEnabled(false);
  addSubview(collectionView_);
}

SBSuggestedUserTabCell::~SBSuggestedUserTabCell() = default;

void SBSuggestedUserTabCell::setViewModelDataSource(std::shared_ptr<SBUserViewModel> artist,
                                                    std::shared_ptr<SBAsyncDatasource> posts) {
  viewModelDataSource_ = std::move(posts);
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      viewModelDataSource_, SBAdapterCellClass::of<SBFeedCollectionViewCell>());
  configuration->headerClass = SBAdapterCellClass::of<SBUserTableViewCell>();
  configuration->headers = {QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(std::move(artist))};
  configuration->numberOfItemsPerRow = 2;
  adapter_ = std::make_shared<SBCollectionViewAdapter>(configuration, collectionView_);
}

void SBSuggestedUserTabCell::layoutSubviews() { collectionView_->setFrame(bounds()); }
