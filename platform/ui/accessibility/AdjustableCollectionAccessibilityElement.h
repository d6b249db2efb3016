#pragma once

#include "platform/ui/accessibility/AccessibilityElement.h"
#include "platform/ui/lists/IndexPath.h"

#include <QtGlobal>

namespace platform::ui {

class CollectionView;
class CollectionViewCell;

// One adjustable element standing for a whole horizontal collection, so that a
// screen reader steps through the items by swiping up and down and picks one by
// double-tapping. `assetPreviewIndex` is the item it stands on; by default the
// collection's section 0 is stepped through, each step scrolls the item to the
// centre and the index is kept within a list a reload shortened, and a collection of
// pages steps its own way. Its frame is the item's cell,
// so the reader's double tap lands on the cell. Subclasses say which collection of
// their container they stand for; while the container is of another kind every
// operation answers false, no value and an empty frame. Main thread.
class AdjustableCollectionAccessibilityElement : public AccessibilityElement {
 public:
  explicit AdjustableCollectionAccessibilityElement(View& container);

  qint64 assetPreviewIndex() const { return assetPreviewIndex_; }
  void setAssetPreviewIndex(qint64 index) { assetPreviewIndex_ = index; }

  // One item on or back; false (nothing changed) at the end of the collection.
  bool accessibilityScrollForward() { return step(1); }
  bool accessibilityScrollBackward() { return step(-1); }
  void accessibilityIncrement() override { accessibilityScrollForward(); }
  void accessibilityDecrement() override { accessibilityScrollBackward(); }
  // Right steps back, left steps on, any other direction answers false.
  bool accessibilityScroll(AccessibilityScrollDirection direction) override;
  // Selects the item, centred; answers false so that the reader's own tap on the
  // item's cell follows and reaches the collection's delegate.
  virtual bool accessibilityActivate();
  // The accessibility label of the item's cell; null while that cell is not loaded.
  QString accessibilityValue() const override;
  // The item's cell in the container's coordinates; empty while it is not loaded.
  QRectF accessibilityFrameInContainerSpace() const override;

 protected:
  // The collection stepped through; null when the container is not of the right kind.
  virtual CollectionView* steppedCollectionView() const = 0;
  // The item stood on.
  virtual IndexPath currentItem() const;
  // Moves `delta` (1 or -1) items; false, changing nothing, when there is none that way.
  virtual bool step(int delta);
  // How many items the section holds; 0 for a section the collection does not have.
  int itemCount(int section) const;
  // Tells the reader the layout changed when the item's cell is on screen.
  void announceIfShown() const;

 private:
  const CollectionViewCell* currentCell() const;

  qint64 assetPreviewIndex_ = 0;
};

}  // namespace platform::ui
