#pragma once

#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

// The whole suggested artists strip as one adjustable element: the reader's swipes
// step from artist to artist, scrolling the strip to centre each; the value is the
// artist's name and the frame the artist's cell. The index stays within the list
// when a reload shortens it. Main thread.
class SBSuggestedUsersFollowAccessibilityElement : public platform::ui::AdjustableCollectionAccessibilityElement {
 public:
  explicit SBSuggestedUsersFollowAccessibilityElement(platform::ui::View& container);

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
};
