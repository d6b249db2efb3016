/*
 * Lets a screen reader step through the instrument strip and choose the current tile, finding the
 * strip through the row that contains it.
 */
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionAccessibilityElement.h"

#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionCell.h"
#include "platform/ui/lists/CollectionView.h"

using namespace platform::ui;

SBUserEditProfileCatInfoOptionAccessibilityElement::SBUserEditProfileCatInfoOptionAccessibilityElement(View& container)
    : AdjustableCollectionAccessibilityElement(container) {
  setAccessibilityLabel(QStringLiteral("%1, %2").arg(QStringLiteral("What do you play picker"),
                                                     QStringLiteral("Double tap to choose instrument")));
}

CollectionView* SBUserEditProfileCatInfoOptionAccessibilityElement::steppedCollectionView() const {
  auto* row = dynamic_cast<SBUserEditProfileCatInfoOptionCell*>(accessibilityContainer());
  return row ? &row->categoryCollectionView() : nullptr;
}

bool SBUserEditProfileCatInfoOptionAccessibilityElement::accessibilityActivate() {
  CollectionView* strip = steppedCollectionView();
  // Covers both a container that is not an instrument row and a strip without tiles, so no
  // selection is sent for an item that does not exist.
  if (!strip || itemCount(0) == 0) return false;
  AdjustableCollectionAccessibilityElement::accessibilityActivate();
  // Calls the delegate directly, so activation runs the same didSelectItem handler as a tap.
  if (strip->delegate()) strip->delegate()->didSelectItem(*strip, currentItem());
  return true;
}
