#pragma once

#include "platform/ui/accessibility/AdjustableCollectionAccessibilityElement.h"

class SBExploreFeaturedPostsCell;
class SBExplorePopularTagsCell;

// A Discover carousel as one adjustable element: the reader's swipes step through
// its items, scrolling each to the centre; the value is the item's label. It answers
// only for a container of the carousel class it was made for. Main thread.
template <class Carousel>
class SBExploreCarouselAccessibilityElement : public platform::ui::AdjustableCollectionAccessibilityElement {
 public:
  // `picker` and `hint` are keys of the library's strings table.
  SBExploreCarouselAccessibilityElement(platform::ui::View& container, const char* picker, const char* hint);

 protected:
  platform::ui::CollectionView* steppedCollectionView() const override;
};

class SBExploreFeaturedPostsCellAccessibilityElement
    : public SBExploreCarouselAccessibilityElement<SBExploreFeaturedPostsCell> {
 public:
  explicit SBExploreFeaturedPostsCellAccessibilityElement(platform::ui::View& container);
};

class SBExplorePopularTagsCellAccessibilityElement
    : public SBExploreCarouselAccessibilityElement<SBExplorePopularTagsCell> {
 public:
  explicit SBExplorePopularTagsCellAccessibilityElement(platform::ui::View& container);
};
