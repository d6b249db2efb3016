/*
 * Gives each Discover carousel a spoken label and tells the adjustable base class which collection
 * view to step through. The shared work is in one template, and the two concrete classes add only
 * their texts.
 */
#include "SonbrixKit/discover/SBExploreCarouselAccessibilityElements.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/discover/SBExploreFeaturedPostsCell.h"
#include "SonbrixKit/discover/SBExplorePopularTagsCell.h"

template <class Carousel>
SBExploreCarouselAccessibilityElement<Carousel>::SBExploreCarouselAccessibilityElement(platform::ui::View& container,
                                                                                       const char* picker,
                                                                                       const char* hint)
    : AdjustableCollectionAccessibilityElement(container) {
  // Both texts go in with one arg call, so a percent sign in the first translation is not taken
  // for a place marker. Untranslated, the first carousel reads "Featured Banner Picker, Double tap
  // to view banner set".
  setAccessibilityLabel(QStringLiteral("%1, %2").arg(SBCoreKitConstants::localizedString(QString::fromUtf8(picker)),
                                                     SBCoreKitConstants::localizedString(QString::fromUtf8(hint))));
}

template <class Carousel>
platform::ui::CollectionView* SBExploreCarouselAccessibilityElement<Carousel>::steppedCollectionView() const {
  // Gives null when the container is missing or is a different kind of view. The cast needs the
  // full cell classes, hence the two cell headers.
  const auto* carousel = dynamic_cast<const Carousel*>(accessibilityContainer());
  return carousel ? &carousel->collectionView() : nullptr;
}

// The template's bodies are in this source file, so other files can link only the carousels
// instantiated here; a new carousel class needs its own line.
template class SBExploreCarouselAccessibilityElement<SBExploreFeaturedPostsCell>;
template class SBExploreCarouselAccessibilityElement<SBExplorePopularTagsCell>;

SBExploreFeaturedPostsCellAccessibilityElement::SBExploreFeaturedPostsCellAccessibilityElement(
    platform::ui::View& container)
    : SBExploreCarouselAccessibilityElement(container, "Featured Banner Picker", "Double tap to view banner set") {}

SBExplorePopularTagsCellAccessibilityElement::SBExplorePopularTagsCellAccessibilityElement(
    platform::ui::View& container)
    : SBExploreCarouselAccessibilityElement(container, "Trending Hashtag Picker", "Double tap to view hashtag set") {}
