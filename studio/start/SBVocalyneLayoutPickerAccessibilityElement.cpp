/*
 * Steps a screen reader through the picker's layouts one slot at a time and over page borders. A
 * step asks the view for its collection, moves the slot or turns the page, and then announces the
 * result. The position is held as a page here and a slot in the base class, so turning a page has
 * to change both together.
 */
#include "studio/start/SBVocalyneLayoutPickerAccessibilityElement.h"

#include "platform/foundation/Localization.h"
#include "studio/start/SBVocalyneMainMenuView.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBVocalyneLayoutPickerAccessibilityElement::SBVocalyneLayoutPickerAccessibilityElement(
    SBVocalyneMainMenuView& container)
    : platform::ui::AdjustableCollectionAccessibilityElement(container) {
  setAccessibilityLabel(QStringLiteral("%1, %2").arg(localizedString(QStringLiteral("Project Layout Picker")),
                                                     localizedString(QStringLiteral("Double tap to select layout"))));
}

SBVocalyneMainMenuView* SBVocalyneLayoutPickerAccessibilityElement::menuView() const {
  return dynamic_cast<SBVocalyneMainMenuView*>(accessibilityContainer());
}

CollectionView* SBVocalyneLayoutPickerAccessibilityElement::steppedCollectionView() const {
  SBVocalyneMainMenuView* view = menuView();
  return view ? &view->frameCollectionView() : nullptr;
}

IndexPath SBVocalyneLayoutPickerAccessibilityElement::currentItem() const {
  return {int(assetPreviewSection_), int(assetPreviewIndex())};
}

// Slot 0 of `page`, with the page control and the collection on that page. The
// collection is paged, so it is turned to the whole page rather than centred on the
// slot, which would leave it between two pages.
void SBVocalyneLayoutPickerAccessibilityElement::turnToPage(qint64 page) {
  // Dereferenced without a check, so a caller must know the view exists; step does, having got its
  // collection from the same view.
  SBVocalyneMainMenuView& view = *menuView();
  assetPreviewSection_ = page;
  setAssetPreviewIndex(0);
  view.pageControl().setCurrentPage(int(page));
  CollectionView& collection = view.frameCollectionView();
  collection.setContentOffset(QPointF(double(page) * collection.bounds().width(), 0), false);
  collection.layoutIfNeeded();
}

bool SBVocalyneLayoutPickerAccessibilityElement::step(int delta) {
  CollectionView* collection = steppedCollectionView();
  const int onPage = itemCount(int(assetPreviewSection_));
  if (!collection || onPage == 0) return false;
  // With 12 layouts on a page, slot 11 plus 1 gives 12 and leads to the next page, and slot 0
  // minus 1 leads to the previous one. The same delta moves the page, so only 1 and -1 reach a
  // neighbouring page.
  const qint64 slot = assetPreviewIndex() + delta;
  if (slot >= 0 && slot < onPage) {
    setAssetPreviewIndex(slot);
  } else {
    const qint64 page = assetPreviewSection_ + delta;
    if (page < 0 || page >= collection->numberOfSections()) return false;
    turnToPage(page);
  }
  announceIfShown();
  return true;
}
