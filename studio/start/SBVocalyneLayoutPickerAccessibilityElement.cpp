#include "studio/start/SBVocalyneLayoutPickerAccessibilityElement.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "studio/start/SBVocalyneMainMenuView.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBVocalyneLayoutPickerAccessibilityElement::SBVocalyneLayoutPickerAccessibilityElement(
    SBVocalyneMainMenuView& container)
    : AccessibilityElement(container) {
  setAccessibilityLabel(QStringLiteral("%1, %2").arg(localizedString(QStringLiteral("Project Layout Picker")),
                                                     localizedString(QStringLiteral("Double tap to select layout"))));
  setAccessibilityTraits(AccessibilityTraitAdjustable);
}

SBVocalyneMainMenuView* SBVocalyneLayoutPickerAccessibilityElement::menuView() const {
  // Only ever made with the picker's view as its container.
  return static_cast<SBVocalyneMainMenuView*>(accessibilityContainer());
}

View* SBVocalyneLayoutPickerAccessibilityElement::currentCell() const {
  SBVocalyneMainMenuView* view = menuView();
  if (!view) return nullptr;
  CollectionView& collection = view->frameCollectionView();
  if (collection.numberOfItems(int(assetPreviewSection_)) == 0) return nullptr;
  return collection.cellForItem({int(assetPreviewSection_), int(assetPreviewIndex_)});
}

// Slot 0 of `page`, with the page control and the collection on that page. The
// collection is paged, so it is turned to the whole page rather than centred on the
// slot, which would leave it between two pages.
void SBVocalyneLayoutPickerAccessibilityElement::turnToPage(qint64 page) {
  SBVocalyneMainMenuView& view = *menuView();
  assetPreviewSection_ = page;
  assetPreviewIndex_ = 0;
  view.pageControl().setCurrentPage(int(page));
  CollectionView& collection = view.frameCollectionView();
  collection.setContentOffset(QPointF(double(page) * collection.bounds().width(), 0), false);
  collection.layoutIfNeeded();
}

void SBVocalyneLayoutPickerAccessibilityElement::announceIfShown() const {
  if (currentCell()) {
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification);
  }
}

bool SBVocalyneLayoutPickerAccessibilityElement::accessibilityScrollForward() {
  SBVocalyneMainMenuView* view = menuView();
  if (!view) return false;
  CollectionView& collection = view->frameCollectionView();
  const int onPage = collection.numberOfItems(int(assetPreviewSection_));
  if (onPage == 0) return false;
  if (assetPreviewIndex_ + 1 >= onPage) {
    if (assetPreviewSection_ + 1 >= collection.numberOfSections()) return false;
    turnToPage(assetPreviewSection_ + 1);
  } else {
    ++assetPreviewIndex_;
  }
  announceIfShown();
  return true;
}

bool SBVocalyneLayoutPickerAccessibilityElement::accessibilityScrollBackward() {
  SBVocalyneMainMenuView* view = menuView();
  if (!view) return false;
  if (view->frameCollectionView().numberOfItems(int(assetPreviewSection_)) == 0) return false;
  if (assetPreviewIndex_ > 0) {
    --assetPreviewIndex_;
  } else {
    if (assetPreviewSection_ == 0) return false;
    turnToPage(assetPreviewSection_ - 1);
  }
  announceIfShown();
  return true;
}

void SBVocalyneLayoutPickerAccessibilityElement::accessibilityIncrement() { accessibilityScrollForward(); }

void SBVocalyneLayoutPickerAccessibilityElement::accessibilityDecrement() { accessibilityScrollBackward(); }

bool SBVocalyneLayoutPickerAccessibilityElement::accessibilityScroll(AccessibilityScrollDirection direction) {
  switch (direction) {
    case AccessibilityScrollDirection::Right:
      return accessibilityScrollBackward();
    case AccessibilityScrollDirection::Left:
      return accessibilityScrollForward();
    default:
      return false;
  }
}

QString SBVocalyneLayoutPickerAccessibilityElement::accessibilityValue() const {
  const View* cell = currentCell();
  return cell ? cell->accessibilityLabel() : QString();
}

QRectF SBVocalyneLayoutPickerAccessibilityElement::accessibilityFrameInContainerSpace() const {
  const View* cell = currentCell();
  return cell ? cell->convertRect(cell->bounds(), menuView()) : QRectF();
}
