/*
 * Pages through banners the size of the strip and schedules one timed move to the second.
 * pageArrived starts the timer; a scroll or a selection during the wait cancels it through
 * cancelAdvance. advancePending_ and scrollBannerEvent_ describe the same wait and change
 * together, except that the timer clears the flag itself as it fires. Page sizes come from the
 * strip's bounds, so layoutSubviews reloads and recentres when the width changes.
 */
#include "SonbrixKit/discover/SBExploreFeaturedPostsCell.h"

#include "SonbrixKit/discover/SBBannerViewModel.h"
#include "SonbrixKit/discover/SBExploreCarouselAccessibilityElements.h"
#include "SonbrixKit/discover/SBExploreFeaturedPostCell.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/ui/accessibility/AssistiveTechnology.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

SBExploreFeaturedPostsCell::SBExploreFeaturedPostsCell(const QString& reuseIdentifier)
    : SBExploreCarouselCell(reuseIdentifier) {
  setCarouselAccessibilityElement(std::make_shared<SBExploreFeaturedPostsCellAccessibilityElement>(*this));
  collectionView().setPagingEnabled(true);
  collectionView().registerCellClass(SBExploreFeaturedPostCell::cellReuseIdentifier, [](const QString& identifier) {
    return std::make_shared<SBExploreFeaturedPostCell>(identifier);
  });
}

std::shared_ptr<platform::ui::CollectionViewCell> SBExploreFeaturedPostsCell::cellForItem(CollectionView& collection,
                                                                                          const IndexPath& indexPath) {
  auto page = std::static_pointer_cast<SBExploreFeaturedPostCell>(
      collection.dequeueReusableCell(SBExploreFeaturedPostCell::cellReuseIdentifier));
  const auto banner = itemAt(indexPath.row);
  page->setViewModel(banner);
  if (const auto* shown = dynamic_cast<const SBBannerViewModel*>(banner.get())) {
    page->setAccessibilityLabel(shown->bannerText().string());
  }
  return page;
}

QSizeF SBExploreFeaturedPostsCell::sizeForItem(CollectionView& collection, const IndexPath&) {
  return collection.bounds().size();
}

void SBExploreFeaturedPostsCell::didSelectItem(CollectionView& collection, const IndexPath& indexPath) {
  cancelAdvance();
  SBExploreCarouselCell::didSelectItem(collection, indexPath);
}

// With a single banner there is nothing to move on to.
void SBExploreFeaturedPostsCell::pageArrived() {
  // A wait already under way is kept, so another page does not restart it.
  if (advancePending_ || platform::ui::AssistiveTechnology::isRunning()) return;
  if (dataSource()->numberOfItemsInSection(0) < 2) return;
  advancePending_ = true;
  scrollBannerEvent_ = SBModelSchedulers::main()->after(advanceSeconds, [this] {
    // Cleared before scrolling: the scroll made here can report to scrollViewDidScroll, which
    // would otherwise cancel the event from inside its own callback.
    advancePending_ = false;
    collectionView().scrollToItem({0, 1}, CollectionView::ScrollPosition::Centre, true);
  });
}

// Until the advance fires the strip rests on its first banner: a scroll then is the person's.
void SBExploreFeaturedPostsCell::scrollViewDidScroll(platform::ui::ScrollView&) {
  if (advancePending_) cancelAdvance();
}

void SBExploreFeaturedPostsCell::cancelAdvance() {
  advancePending_ = false;
  scrollBannerEvent_ = {};
}

void SBExploreFeaturedPostsCell::recenterCurrentDisplayedCell() {
  const QRectF shown = collectionView().bounds();
  // With pages 320 wide scrolled to 400, the middle is 560, inside the second page (320 to 640),
  // so the strip settles there. If no item lies at that point, nothing scrolls.
  if (const auto middle = collectionView().indexPathForItem({shown.x() + shown.width() / 2, 0}))
    collectionView().scrollToItem(*middle, CollectionView::ScrollPosition::Centre, true);
}

void SBExploreFeaturedPostsCell::layoutSubviews() {
  SBExploreCarouselCell::layoutSubviews();
  // laidOutWidth_ starts at 0, so the first layout with a real width counts as a change. The
  // reload comes before the recentring, which needs the new page sizes.
  if (bounds().width() == laidOutWidth_) return;
  laidOutWidth_ = bounds().width();
  collectionView().reloadData();
  recenterCurrentDisplayedCell();
}
