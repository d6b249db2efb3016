#pragma once

#include "SonbrixKit/social/SBBaseAdapter.h"
#include "SonbrixKit/social/SBViewAdapterCell.h"
#include "platform/foundation/ObserverList.h"
#include "platform/ui/lists/CollectionView.h"

#include <memory>
#include <vector>

class SBCollectionViewAdapterConfiguration;

namespace platform::ui {
class RefreshControl;
}

// Shows a data source in a grid: as many items per row as the configuration asks
// (more on a tablet), square, or 60 points taller for the post thumbnail cell. Starts
// loading at once when the list is empty, loads further pages as the user scrolls
// past the end, refreshes and drops deleted items. Main thread only.
class SBCollectionViewAdapter : public SBBaseAdapter,
                                public platform::ui::CollectionViewDataSource,
                                public platform::ui::CollectionViewDelegate {
 public:
  SBCollectionViewAdapter(std::shared_ptr<SBCollectionViewAdapterConfiguration> configuration,
                          std::shared_ptr<platform::ui::CollectionView> collectionView);
  ~SBCollectionViewAdapter() override;

  void refresh(platform::ui::RefreshControl& sender);
  bool hasAvailableData() const;
  platform::ui::CollectionViewCell* cellForLocation(const QPointF& point) const;
  void willRotate() override;

  // Cells that can take it get pictures of 320 by 320 pixels.
  bool optimizeImage = false;
  bool loadingItem() const { return loadingItem_; }
  // Called with each change of `loadingItem`.
  [[nodiscard]] platform::foundation::Observation observeLoadingItem(std::function<void(bool)> handler) {
    return loadingItemObservers_.add(std::move(handler));
  }
  platform::ui::RefreshControl& refreshControl() const { return *refreshControl_; }

  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView&, const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 private:
  const SBCollectionViewAdapterConfiguration& gridConfiguration() const;
  void bindDataSource();
  SBAdapterCellClass cellClassFor(const QVariant& item);

  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<platform::ui::RefreshControl> refreshControl_;
  void setLoadingItem(bool loading);

  bool loadingItem_ = false;
  platform::foundation::ObserverList<bool> loadingItemObservers_;
};
