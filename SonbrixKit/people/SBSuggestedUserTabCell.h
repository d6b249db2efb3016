#pragma once

#include "SonbrixKit/social/widgets/SBGridLoadingNotice.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/views/View.h"

#include <memory>

class SBAsyncDatasource;
class SBCollectionViewAdapter;
class SBPreviewManager;

namespace platform::ui {
class CollectionView;
}  // namespace platform::ui

// One suggested artist's page of the suggested artists pager: the artist's profile
// header over the artist's posts, two thumbnails a row, with a spinner under the
// header while a page loads and "No items available" for an artist without posts.
// Its data source is over the artist's profile view model and loads the first time
// the page is bound. A held press on a post previews it. Main thread.
class SBSuggestedUserTabCell : public platform::ui::View {
 public:
  SBSuggestedUserTabCell();
  ~SBSuggestedUserTabCell() override;

  void setViewModelDataSource(std::shared_ptr<SBAsyncDatasource> dataSource);
  const std::shared_ptr<SBAsyncDatasource>& viewModelDataSource() const { return viewModelDataSource_; }
  platform::ui::CollectionView& collectionView() const { return *collectionView_; }
  const platform::ui::Label& infoItemLabel() const { return *loadingNotice_.infoItemLabel(); }

  void layoutSubviews() override;

 private:
  void loadingChanged(bool loading);

  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  SBGridLoadingNotice loadingNotice_;
  std::shared_ptr<SBAsyncDatasource> viewModelDataSource_;
  std::shared_ptr<SBCollectionViewAdapter> adapter_;
  std::unique_ptr<SBPreviewManager> previewManager_;
  platform::foundation::Observation loading_;
  double totalHeaderHeight_ = 0;
};
