#pragma once

#include "SonbrixKit/social/lists/SBBaseAdapter.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/foundation/ObserverList.h"
#include "platform/ui/lists/CollectionView.h"

#include <memory>
#include <vector>

class SBCollectionViewAdapterConfiguration;

class SBCollectionViewAdapter;

namespace platform::ui {
class ContextMenuInteraction;
class EmptyStateView;
class RefreshControl;
}  // namespace platform::ui

class SBCollectionViewAdapterDelegate {
 public:
  virtual ~SBCollectionViewAdapterDelegate() = default;
  // The context menu of a press on an item at `point` (the grid's coordinates); none
  // shows no menu.
  virtual std::optional<platform::ui::ContextMenuConfiguration> sbCollectionViewAdapterDidRequestPreviewAtPoint(
      SBCollectionViewAdapter&, const QPointF& point) {
    (void)point;
    return std::nullopt;
  }
};

// Shows a data source in a grid: as many items per row as the configuration asks
// (more on a tablet), square, or 60 points taller for the post thumbnail cell. Starts
// loading at once when the list is empty, loads further pages as the user scrolls
// past the end, refreshes and drops deleted items. The configuration's header class
// draws the band above the items, and a press on an item asks the delegate for its
// context menu. Main thread only.
class SBCollectionViewAdapter : public SBBaseAdapter,
                                public SBPreviewManagerDelegate,
                                public platform::ui::CollectionViewDataSource,
                                public platform::ui::CollectionViewDelegate {
 public:
  SBCollectionViewAdapter(std::shared_ptr<SBCollectionViewAdapterConfiguration> configuration,
                          std::shared_ptr<platform::ui::CollectionView> collectionView);
  ~SBCollectionViewAdapter() override;

  void refresh(platform::ui::RefreshControl& sender);
  bool hasAvailableData() const;
  // Fills an empty-list placeholder laid over the grid: the configuration's texts and
  // picture, moved down by half the first header's height so that it sits centred
  // in the room under the header.
  void applyEmptyState(platform::ui::EmptyStateView& view) const;
  platform::ui::CollectionViewCell* cellForLocation(const QPointF& point) const override;
  void willRotate() override;

  // Cells that can take it get pictures of 320 by 320 pixels.
  bool optimizeImage = false;
  bool loadingItem() const { return loadingItem_; }
  // Called with each change of `loadingItem`.
  [[nodiscard]] platform::foundation::Observation observeLoadingItem(std::function<void(bool)> handler) {
    return loadingItemObservers_.add(std::move(handler));
  }
  platform::ui::RefreshControl& refreshControl() const { return *refreshControl_; }
  std::weak_ptr<SBCollectionViewAdapterDelegate> collectionAdapterDelegate;

  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView&, const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::CollectionView&, int section) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 private:
  const SBCollectionViewAdapterConfiguration& gridConfiguration() const;
  void bindDataSource();
  SBAdapterCellClass cellClassFor(const QVariant& item);

  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<platform::ui::RefreshControl> refreshControl_;
  std::shared_ptr<platform::ui::ContextMenuInteraction> contextMenu_;
  void setLoadingItem(bool loading);

  bool loadingItem_ = false;
  platform::foundation::ObserverList<bool> loadingItemObservers_;
};
