#include "studio/editor/panels/SBVocalyneSoundEqualizerPreseAccessibilityElement.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetModeCell.h"

using namespace platform::ui;
using platform::foundation::Localization::localizedString;

SBVocalyneSoundEqualizerPreseAccessibilityElement::SBVocalyneSoundEqualizerPreseAccessibilityElement(View& container)
    : AccessibilityElement(container) {
  setIsAccessibilityElement(true);
  setAccessibilityTraits(AccessibilityTraitAdjustable);
  setAccessibilityLabel(
      QStringLiteral("%1, %2").arg(localizedString(QStringLiteral("Equalizer Mode Picker")),
                                   localizedString(QStringLiteral("Double tap to change equalizer set"))));
}

SBVocalyneSoundEqualizerPresetModeCell* SBVocalyneSoundEqualizerPreseAccessibilityElement::modeCell() const {
  return dynamic_cast<SBVocalyneSoundEqualizerPresetModeCell*>(accessibilityContainer());
}

View* SBVocalyneSoundEqualizerPreseAccessibilityElement::currentCell() const {
  SBVocalyneSoundEqualizerPresetModeCell* cell = modeCell();
  return cell ? cell->modeCollectionView().cellForItem({0, int(assetPreviewIndex_)}) : nullptr;
}

void SBVocalyneSoundEqualizerPreseAccessibilityElement::showItem() {
  CollectionView& picker = modeCell()->modeCollectionView();
  picker.scrollToItem({0, int(assetPreviewIndex_)}, CollectionView::ScrollPosition::Centre, false);
  picker.layoutIfNeeded();
  if (currentCell()) {
    platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification);
  }
}

bool SBVocalyneSoundEqualizerPreseAccessibilityElement::accessibilityScrollForward() {
  SBVocalyneSoundEqualizerPresetModeCell* cell = modeCell();
  if (!cell) return false;
  const int count = cell->modeCollectionView().numberOfSections() > 0 ? cell->modeCollectionView().numberOfItems(0) : 0;
  if (count == 0 || assetPreviewIndex_ + 1 >= count) return false;
  ++assetPreviewIndex_;
  showItem();
  return true;
}

bool SBVocalyneSoundEqualizerPreseAccessibilityElement::accessibilityScrollBackward() {
  SBVocalyneSoundEqualizerPresetModeCell* cell = modeCell();
  if (!cell || assetPreviewIndex_ <= 0) return false;
  if (cell->modeCollectionView().numberOfSections() == 0 || cell->modeCollectionView().numberOfItems(0) == 0)
    return false;
  --assetPreviewIndex_;
  showItem();
  return true;
}

void SBVocalyneSoundEqualizerPreseAccessibilityElement::accessibilityIncrement() { accessibilityScrollForward(); }

void SBVocalyneSoundEqualizerPreseAccessibilityElement::accessibilityDecrement() { accessibilityScrollBackward(); }

bool SBVocalyneSoundEqualizerPreseAccessibilityElement::accessibilityScroll(AccessibilityScrollDirection direction) {
  switch (direction) {
    case AccessibilityScrollDirection::Right:
      return accessibilityScrollBackward();
    case AccessibilityScrollDirection::Left:
      return accessibilityScrollForward();
    default:
      return false;
  }
}

bool SBVocalyneSoundEqualizerPreseAccessibilityElement::accessibilityActivate() {
  if (SBVocalyneSoundEqualizerPresetModeCell* cell = modeCell()) {
    cell->modeCollectionView().selectItem({0, int(assetPreviewIndex_)}, false, CollectionView::ScrollPosition::Centre);
  }
  return false;
}

QString SBVocalyneSoundEqualizerPreseAccessibilityElement::accessibilityValue() const {
  const View* cell = currentCell();
  return cell ? cell->accessibilityLabel() : QString();
}

QRectF SBVocalyneSoundEqualizerPreseAccessibilityElement::accessibilityFrameInContainerSpace() const {
  const View* cell = currentCell();
  return cell ? cell->convertRect(cell->bounds(), modeCell()) : QRectF();
}
