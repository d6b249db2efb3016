#pragma once

#include "platform/ui/accessibility/AccessibilityElement.h"

namespace platform::ui {
class CollectionView;
}

// One adjustable element standing for a whole horizontal collection (its section 0),
// so that a screen reader steps through the items by swiping up and down and picks
// one by double-tapping. `assetPreviewIndex` is the item it stands on; stepping
// scrolls that item to the centre. Its frame is the item's cell, so the reader's
// double tap lands on the cell. Subclasses say which collection of their container
// they stand for; while the container is of another kind every operation answers
// false, no value and an empty frame. Main thread.
class SBAdjustableCollectionAccessibilityElement : public platform::ui::AccessibilityElement {
 public:
  explicit SBAdjustableCollectionAccessibilityElement(platform::ui::View& container);

  int assetPreviewIndex() const { return assetPreviewIndex_; }
  void setAssetPreviewIndex(int index) { assetPreviewIndex_ = index; }

  // One item on or back; false (the index unchanged) at the end of the collection.
  bool accessibilityScrollForward();
  bool accessibilityScrollBackward();
  void accessibilityIncrement() override { accessibilityScrollForward(); }
  void accessibilityDecrement() override { accessibilityScrollBackward(); }
  // Right steps back, left steps on, any other direction answers false.
  bool accessibilityScroll(platform::ui::AccessibilityScrollDirection direction) override;
  // Selects the item, centred; answers false so that the reader's own tap on the
  // item's cell follows and reaches the collection's delegate.
  bool accessibilityActivate();
  // The accessibility label of the item's cell; null while that cell is not loaded.
  QString accessibilityValue() const override;
  // The item's cell in the container's coordinates; empty while it is not loaded.
  QRectF accessibilityFrameInContainerSpace() const override;

 protected:
  // The collection stepped through; null when the container is not of the right kind.
  virtual platform::ui::CollectionView* steppedCollectionView() const = 0;

 private:
  bool step(int delta);
  int itemCount() const;

  int assetPreviewIndex_ = 0;
};
