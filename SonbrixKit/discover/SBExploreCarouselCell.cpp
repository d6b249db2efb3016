/*
 * Runs a sideways-scrolling list inside one cell. The first view model that can load pages gets a
 * data source, whose first page is requested at once; when it arrives the list reloads, the
 * accessibility element is published and the subclass hook runs. Taps go to the tapped item's
 * select command, and a refresh reuses the same data source. What touches the views is delivered
 * on the main scheduler.
 */
#include "SonbrixKit/discover/SBExploreCarouselCell.h"

#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

SBExploreCarouselCell::SBExploreCarouselCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier), collectionView_(std::make_shared<CollectionView>()) {
  platform::ui::CollectionViewFlowLayout layout;
  layout.scrollDirection = platform::ui::CollectionViewFlowLayout::Direction::Horizontal;
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  collectionView_->setLayout(layout);
  collectionView_->setBackgroundColor(Qt::white);
  collectionView_->setDataSource(this);
  collectionView_->setDelegate(this);
  contentView().addSubview(collectionView_);
  // The cell steps back so that a screen reader meets the carousel's own element instead.
  setIsAccessibilityElement(false);
}

SBExploreCarouselCell::~SBExploreCarouselCell() {
  // The collection view is shared and may outlive the cell, so it must not keep pointers to it.
  collectionView_->setDataSource(nullptr);
  collectionView_->setDelegate(nullptr);
}

void SBExploreCarouselCell::setCarouselViewModel(std::shared_ptr<SBBaseViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  // The data source is made once; a later call stores the view model and publishes the element
  // again, without a new load.
  if (dataSource_) return publishAccessibilityElement();
  auto model = std::dynamic_pointer_cast<SBAsyncModel>(viewModel_);
  // Without paging there is nothing to load: the list stays empty, and a later call may still
  // supply a model that can.
  if (!model) return;
  dataSource_ = std::make_shared<SBAsyncDatasource>(std::move(model));
  const auto command = dataSource_->nextCommand();
  // Subscribed before the command runs below, so that its execution is not missed.
  loading_ = command.executionSignals()
                 .switchToLatest()
                 .deliverOn(SBModelSchedulers::main())
                 .subscribeNext([this](const QVariant&) {
                   collectionView_->reloadData();
                   publishAccessibilityElement();
                   pageArrived();
                 });
  command.execute();
}

void SBExploreCarouselCell::publishAccessibilityElement() {
  // Does nothing until a carousel element has been set.
  if (!carouselAccessibilityElement_) return;
  setAccessibilityElements({carouselAccessibilityElement_});
  // Announced after the new element is in place, so a reader that looks again finds it. The
  // closure captures nothing of the cell.
  announcing_ = SBModelSchedulers::main()->schedule([] {
    platform::foundation::NotificationCenter::defaultCenter().post(
        platform::ui::accessibilityLayoutChangedNotification);
  });
}

std::shared_ptr<SBBaseViewModel> SBExploreCarouselCell::itemAt(int item) const {
  // Negative numbers are ruled out before the unsigned comparison. With 3 items, 0 to 2 pass,
  // while 3 gives null.
  if (!dataSource_ || item < 0 || quint64(item) >= dataSource_->numberOfItemsInSection(0)) return nullptr;
  return dataSource_->itemAtIndexPath({0, item}).value<std::shared_ptr<SBBaseViewModel>>();
}

void SBExploreCarouselCell::performRefresh() {
  if (!dataSource_) return;
  // Values are ignored and the end of the refresh is what counts. A failure reloads the list where
  // it stands; success also scrolls it back to the first item.
  refreshing_ = dataSource_->refreshCommand()
                    .execute()
                    .deliverOn(SBModelSchedulers::main())
                    .subscribe({
                        {},
                        [this](const platform::foundation::Error&) { collectionView_->reloadData(); },
                        [this] {
                          collectionView_->reloadData();
                          collectionView_->setContentOffset({0, 0}, true);
                        },
                    });
}

int SBExploreCarouselCell::numberOfItems(CollectionView&, int) {
  return dataSource_ ? int(dataSource_->numberOfItemsInSection(0)) : 0;
}

void SBExploreCarouselCell::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  // Deselected first, so the highlight goes even when the item is missing or has no select
  // command.
  collectionView.deselectItem(indexPath, true);
  const auto item = itemAt(indexPath.row);
  if (!item) return;
  if (auto select = item->selectCommand()) select->execute();
}

void SBExploreCarouselCell::layoutSubviews() {
  // The base class lays out first, so the content view's bounds are current when the list is
  // fitted to them.
  CollectionViewCell::layoutSubviews();
  collectionView_->setFrame(contentView().bounds());
}
