/*
 * Lets assistive technology treat a whole collection view as one adjustable element that stands
 * for one item at a time. Stepping moves a kept index, scrolls the collection to it and posts a
 * layout change, while the value, frame and activation are worked out from the current item when
 * asked for.
 */
#include "studio/common/SBAdjustableCollectionAccessibilityElement.h"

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

// Gives 0 both for a missing collection and for a section past the last one, so callers can treat
// either as empty.
int SBAdjustableCollectionAccessibilityElement::itemCount(int section) const {
  CollectionView* collection = steppedCollectionView();
  return collection && section < collection->numberOfSections() ? collection->numberOfItems(section) : 0;
}

bool SBAdjustableCollectionAccessibilityElement::step(int delta) {
  CollectionView* collection = steppedCollectionView();
  const int count = itemCount(0);
  // The new index is checked before it is stored, so a refused step changes nothing. With 5 items,
  // index 4 and a delta of 1 give 5, which is refused, and the index stays 4.
  const qint64 next = assetPreviewIndex_ + delta;
  if (!collection || count <= 0 || next < 0 || next >= count) return false;
  assetPreviewIndex_ = next;
  collection->scrollToItem(currentItem(), CollectionView::ScrollPosition::Centre, false);
  // The scroll is not animated and layout is forced at once, so that the cell can exist when
  // announceIfShown looks for it; without a cell nothing is posted.
  collection->layoutIfNeeded();
  announceIfShown();
  return true;
}

void SBAdjustableCollectionAccessibilityElement::announceIfShown() const {
  if (currentCell()) {
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification);
  }
}

bool SBAdjustableCollectionAccessibilityElement::accessibilityScroll(AccessibilityScrollDirection direction) {
  switch (direction) {
    // A scroll to the right brings back earlier content, so it steps backward; one to the left
    // steps forward.
    case AccessibilityScrollDirection::Right:
      return accessibilityScrollBackward();
    case AccessibilityScrollDirection::Left:
      return accessibilityScrollForward();
    default:
      return false;
  }
}

bool SBAdjustableCollectionAccessibilityElement::accessibilityActivate() {
  if (CollectionView* collection = steppedCollectionView()) {
    collection->selectItem(currentItem(), false, CollectionView::ScrollPosition::Centre);
  }
  return false;
}

const CollectionViewCell* SBAdjustableCollectionAccessibilityElement::currentCell() const {
  CollectionView* collection = steppedCollectionView();
  const IndexPath item = currentItem();
  // An empty section is ruled out before the collection is asked for a cell. Callers must still
  // expect null.
  if (!collection || itemCount(item.section) <= 0) return nullptr;
  return collection->cellForItem(item);
}

QString SBAdjustableCollectionAccessibilityElement::accessibilityValue() const {
  const CollectionViewCell* cell = currentCell();
  return cell ? cell->accessibilityLabel() : QString();
}

// The cell's bounds are converted to the container's coordinates; with no cell the frame is empty.
QRectF SBAdjustableCollectionAccessibilityElement::accessibilityFrameInContainerSpace() const {
  const CollectionViewCell* cell = currentCell();
  return cell ? cell->convertRect(cell->bounds(), accessibilityContainer()) : QRectF();
}
