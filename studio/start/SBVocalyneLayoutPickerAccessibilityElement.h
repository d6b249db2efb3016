#pragma once

#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

class SBVocalyneMainMenuView;

// The one element through which a screen reader steps over the layout picker's
// layouts: adjustable, it moves one slot forward or back, from a page's last slot to
// the next page's first and back to the previous page's first, turning the page
// control and the collection with it. It keeps only a slot and a page and reads the
// rest from the collection when asked. Its container is the picker's root view;
// every step answers false and every reading nothing once the view has gone.
class SBVocalyneLayoutPickerAccessibilityElement : public platform::ui::AdjustableCollectionAccessibilityElement {
 public:
  explicit SBVocalyneLayoutPickerAccessibilityElement(SBVocalyneMainMenuView& container);

  // The page (a section of the layout collection); `assetPreviewIndex` is the slot on it.
  qint64 assetPreviewSection() const { return assetPreviewSection_; }
  void setAssetPreviewSection(qint64 section) { assetPreviewSection_ = section; }

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
  platform::ui::IndexPath currentItem() const override;
  // False, changing nothing, past the last slot of the last page, before slot 0 of
  // page 0, or on an empty page.
  bool step(int delta) override;

 private:
  SBVocalyneMainMenuView* menuView() const;
  void turnToPage(qint64 page);

  qint64 assetPreviewSection_ = 0;
};
