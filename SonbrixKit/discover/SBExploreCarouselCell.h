#pragma once

#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/accessibility/AccessibilityElement.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

class SBAsyncDatasource;
class SBAsyncModel;
class SBBaseViewModel;

// A horizontal strip of a Discover section that loads its own one page: the first
// view model given builds its list, which loads once; a refresh reloads it and goes
// back to the start. Selecting an item runs its select command. Once its list is in,
// a screen reader reads the strip as the one adjustable element its subclass gives.
// Subclasses give the item cells. Main thread.
class SBExploreCarouselCell : public platform::ui::CollectionViewCell,
                              protected platform::ui::CollectionViewDataSource,
                              protected platform::ui::CollectionViewDelegate {
 public:
  explicit SBExploreCarouselCell(const QString& reuseIdentifier);
  ~SBExploreCarouselCell() override;

  // `viewModel` is an SBAsyncModel; a later one is kept but loads nothing.
  void setCarouselViewModel(std::shared_ptr<SBBaseViewModel> viewModel);
  const std::shared_ptr<SBAsyncDatasource>& dataSource() const { return dataSource_; }
  platform::ui::CollectionView& collectionView() const { return *collectionView_; }
  // The item at `item`; null past the end.
  std::shared_ptr<SBBaseViewModel> itemAt(int item) const;

  // Reloads the list; once it is in, back to the first item.
  void performRefresh();

  void layoutSubviews() override;

 protected:
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  // A page arrived through the first load.
  virtual void pageArrived() {}
  // The element a screen reader reads the strip as once its list is in.
  void setCarouselAccessibilityElement(std::shared_ptr<platform::ui::AccessibilityElement> element) {
    carouselAccessibilityElement_ = std::move(element);
  }

 private:
  void publishAccessibilityElement();

  std::shared_ptr<SBBaseViewModel> viewModel_;
  std::shared_ptr<platform::ui::AccessibilityElement> carouselAccessibilityElement_;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<SBAsyncDatasource> dataSource_;
  platform::reactive::ScopedDisposable loading_;
  platform::reactive::ScopedDisposable refreshing_;
  platform::reactive::ScopedDisposable announcing_;
};
