/*
 * Gives the suggested users strip a spoken label and finds the list to step through from its
 * container.
 */
#include "SonbrixKit/people/SBSuggestedUsersFollowAccessibilityElement.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/people/SBSuggestedUsersFollowHeaderView.h"

namespace ui = platform::ui;

SBSuggestedUsersFollowAccessibilityElement::SBSuggestedUsersFollowAccessibilityElement(ui::View& container)
    : AdjustableCollectionAccessibilityElement(container) {
  // Both parts are localized first, then joined with a comma into one label.
  setAccessibilityLabel(QStringLiteral("%1, %2").arg(
      SBCoreKitConstants::localizedString(QStringLiteral("Suggested Users")),
      SBCoreKitConstants::localizedString(QStringLiteral("Double tap to view user profile"))));
}

ui::CollectionView* SBSuggestedUsersFollowAccessibilityElement::steppedCollectionView() const {
  const auto* header = dynamic_cast<const SBSuggestedUsersFollowHeaderView*>(accessibilityContainer());
  // A container that is not the header view gives null, so there is no list to step.
  return header ? &header->suggestedUsersCollectionView() : nullptr;
}
