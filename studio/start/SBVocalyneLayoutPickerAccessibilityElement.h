#pragma once

#include "platform/ui/accessibility/AccessibilityElement.h"

#include <QtGlobal>

class SBVocalyneMainMenuView;

// The one element through which a screen reader steps over the layout picker's
// layouts: adjustable, it moves one slot forward or back, from a page's last slot to
// the next page's first and back to the previous page's first, turning the page
// control and the collection with it. It keeps only a slot and a page and reads the
// rest from the collection when asked. Its container is the picker's root view;
// every step answers false and every reading nothing once the view has gone.
class SBVocalyneLayoutPickerAccessibilityElement : public platform::ui::AccessibilityElement {
 public:
  explicit SBVocalyneLayoutPickerAccessibilityElement(SBVocalyneMainMenuView& container);

  // The slot on the page.
  qint64 assetPreviewIndex() const { return assetPreviewIndex_; }
  void setAssetPreviewIndex(qint64 index) { assetPreviewIndex_ = index; }
  // The page (a section of the layout collection).
  qint64 assetPreviewSection() const { return assetPreviewSection_; }
  void setAssetPreviewSection(qint64 section) { assetPreviewSection_ = section; }

  // False, changing nothing, at the last slot of the last page or on an empty page.
  bool accessibilityScrollForward();
  // False, changing nothing, at slot 0 of page 0 or on an empty page.
  bool accessibilityScrollBackward();
  void accessibilityIncrement() override;
  void accessibilityDecrement() override;
  // Right steps back, left forward; other directions answer false.
  bool accessibilityScroll(platform::ui::AccessibilityScrollDirection direction) override;
  // The label of the layout's cell; empty when the page is empty or the cell is not on screen.
  QString accessibilityValue() const override;
  // The layout's cell in the picker's view; empty under the same conditions as the value.
  QRectF accessibilityFrameInContainerSpace() const override;

 private:
  SBVocalyneMainMenuView* menuView() const;
  // The page has layouts; the cell at the slot is on screen.
  platform::ui::View* currentCell() const;
  void turnToPage(qint64 page);
  void announceIfShown() const;

  qint64 assetPreviewIndex_ = 0;
  qint64 assetPreviewSection_ = 0;
};
