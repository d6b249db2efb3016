/*
 * Steps an index through section 0 of a collection and reports on the cell at that index. The
 * scroll methods all end in step(), which moves the index, scrolls and posts the change; value and
 * frame are read back from the cell when asked for. The collection is looked up again in each
 * operation, so a change of container kind takes effect at once.
 */
#include "studio/editor/panels/SBAdjustableCollectionAccessibilityElement.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/lists/CollectionView.h"

using namespace platform::ui;

SBAdjustableCollectionAccessibilityElement::SBAdjustableCollectionAccessibilityElement(View& container)
    : AccessibilityElement(container) {
  setIsAccessibilityElement(true);
  setAccessibilityTraits(AccessibilityTraitAdjustable);
}

int SBAdjustableCollectionAccessibilityElement::itemCount() const {
  CollectionView* collection = steppedCollectionView();
  // Section 0 is queried only once it is known to exist; no collection and no sections both count
  // as 0 items.
  return collection && collection->numberOfSections() > 0 ? collection->numberOfItems(0) : 0;
}

bool SBAdjustableCollectionAccessibilityElement::step(int delta) {
  CollectionView* collection = steppedCollectionView();
  const int count = itemCount();
  const int next = assetPreviewIndex_ + delta;
  // With 5 items, a step on from index 4 gives 5 and is refused before the index or the scroll
  // position changes.
  if (!collection || count <= 0 || next < 0 || next >= count) return false;
  assetPreviewIndex_ = next;
  const IndexPath item{0, next};
  collection->scrollToItem(item, CollectionView::ScrollPosition::Centre, false);
  // Layout is forced now so the cell scrolled to can be loaded before the lookup below. Without a
  // cell nothing is posted, yet the step still counts as done.
  collection->layoutIfNeeded();
  if (collection->cellForItem(item)) {
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification);
  }
  return true;
}

bool SBAdjustableCollectionAccessibilityElement::accessibilityScrollForward() { return step(1); }

bool SBAdjustableCollectionAccessibilityElement::accessibilityScrollBackward() { return step(-1); }

bool SBAdjustableCollectionAccessibilityElement::accessibilityScroll(AccessibilityScrollDirection direction) {
  switch (direction) {
    case AccessibilityScrollDirection::Right:
      // A swipe to the right drags earlier items into view, hence backward.
      return accessibilityScrollBackward();
    case AccessibilityScrollDirection::Left:
      return accessibilityScrollForward();
    default:
      return false;
  }
}

bool SBAdjustableCollectionAccessibilityElement::accessibilityActivate() {
  if (CollectionView* collection = steppedCollectionView()) {
    collection->selectItem(IndexPath{0, assetPreviewIndex_}, false, CollectionView::ScrollPosition::Centre);
  }
  return false;
}

QString SBAdjustableCollectionAccessibilityElement::accessibilityValue() const {
  CollectionView* collection = steppedCollectionView();
  if (!collection || itemCount() <= 0) return {};
  const CollectionViewCell* cell = collection->cellForItem(IndexPath{0, assetPreviewIndex_});
  return cell ? cell->accessibilityLabel() : QString();
}

QRectF SBAdjustableCollectionAccessibilityElement::accessibilityFrameInContainerSpace() const {
  CollectionView* collection = steppedCollectionView();
  if (!collection || itemCount() == 0) return {};
  const CollectionViewCell* cell = collection->cellForItem(IndexPath{0, assetPreviewIndex_});
  if (!cell) return {};
  return cell->convertRect(cell->bounds(), accessibilityContainer());
}
