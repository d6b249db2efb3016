/*
 * Turns a reader's steps into moves of a stored index through one section of a collection. A
 * reload can leave that index past the end, so it is read through currentItem(), which brings it
 * back into range. A step stores the new index, scrolls, lays out and then posts the layout
 * notice, in that order. The value and the frame both come from the current item's cell, so both
 * are empty while there is no such cell.
 */
#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/lists/CollectionView.h"

#include <algorithm>

namespace platform::ui {

AdjustableCollectionAccessibilityElement::AdjustableCollectionAccessibilityElement(View& container)
    : AccessibilityElement(container) {
  setIsAccessibilityElement(true);
  setAccessibilityTraits(AccessibilityTraitAdjustable);
}

int AdjustableCollectionAccessibilityElement::itemCount(int section) const {
  CollectionView* collection = steppedCollectionView();
  return collection && section < collection->numberOfSections() ? collection->numberOfItems(section) : 0;
}

IndexPath AdjustableCollectionAccessibilityElement::currentItem() const {
  // A stored index of 9 in a list cut to 5 items gives row 4. An empty list gives row 0, which
  // does not exist, so callers check the count as well.
  return {0, int(std::min<qint64>(assetPreviewIndex_, std::max(itemCount(0) - 1, 0)))};
}

bool AdjustableCollectionAccessibilityElement::step(int delta) {
  CollectionView* collection = steppedCollectionView();
  const int count = itemCount(0);
  // Stores the row brought into range before stepping: from a stale 9 in a list of 5, a step back
  // goes from 4 to 3. Starting from 9 it would aim at 8 and be refused.
  assetPreviewIndex_ = currentItem().row;
  const qint64 next = assetPreviewIndex_ + delta;
  if (!collection || count <= 0 || next < 0 || next >= count) return false;
  assetPreviewIndex_ = next;
  collection->scrollToItem(currentItem(), CollectionView::ScrollPosition::Centre, false);
  // Lays out at once because announceIfShown() looks for the new item's cell next; with the layout
  // still pending the cell might not exist yet, and the notice would be skipped.
  collection->layoutIfNeeded();
  announceIfShown();
  return true;
}

void AdjustableCollectionAccessibilityElement::announceIfShown() const {
  if (currentCell()) {
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification);
  }
}

bool AdjustableCollectionAccessibilityElement::accessibilityScroll(AccessibilityScrollDirection direction) {
  switch (direction) {
    case AccessibilityScrollDirection::Right:
      return accessibilityScrollBackward();
    case AccessibilityScrollDirection::Left:
      return accessibilityScrollForward();
    default:
      return false;
  }
}

bool AdjustableCollectionAccessibilityElement::accessibilityActivate() {
  if (CollectionView* collection = steppedCollectionView()) {
    collection->selectItem(currentItem(), false, CollectionView::ScrollPosition::Centre);
  }
  return false;
}

const CollectionViewCell* AdjustableCollectionAccessibilityElement::currentCell() const {
  CollectionView* collection = steppedCollectionView();
  const IndexPath item = currentItem();
  if (!collection || itemCount(item.section) <= 0) return nullptr;
  return collection->cellForItem(item);
}

QString AdjustableCollectionAccessibilityElement::accessibilityValue() const {
  const CollectionViewCell* cell = currentCell();
  return cell ? cell->accessibilityLabel() : QString();
}

QRectF AdjustableCollectionAccessibilityElement::accessibilityFrameInContainerSpace() const {
  const CollectionViewCell* cell = currentCell();
  return cell ? cell->convertRect(cell->bounds(), accessibilityContainer()) : QRectF();
}

}  // namespace platform::ui
