#pragma once

#include "SonbrixKit/social/SBBaseAdapter.h"
#include "platform/ui/views/View.h"

#include <memory>

class SBAsyncDatasource;
class SBCollectionViewAdapter;
class SBUserViewModel;

namespace platform::ui {
class CollectionView;
}

// One suggested artist's page of the suggested artists pager: the artist's row
// (picture, name, follow) over the artist's posts, two thumbnails a row, loaded the
// first time the page is bound and kept while the screen lives. Main thread.
class SBSuggestedUserTabCell : public platform::ui::View {
 public:
  SBSuggestedUserTabCell();
  ~SBSuggestedUserTabCell() override;

  // The artist and the data source of the artist's posts.
  void setViewModelDataSource(std::shared_ptr<SBUserViewModel> artist, std::shared_ptr<SBAsyncDatasource> posts);
  const std::shared_ptr<SBAsyncDatasource>& viewModelDataSource() const { return viewModelDataSource_; }
  platform::ui::CollectionView& collectionView() const { return *collectionView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<SBAsyncDatasource> viewModelDataSource_;
  std::shared_ptr<SBCollectionViewAdapter> adapter_;
};
