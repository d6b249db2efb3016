/*
 * Sizes and fills the chips of the hashtag strip, while the base class loads the list and handles
 * selection. A chip's width depends on its tag and on the strip's height, because its picture is a
 * square.
 */
#include "SonbrixKit/discover/SBExplorePopularTagsCell.h"

#include "SonbrixKit/discover/SBExploreCarouselAccessibilityElements.h"
#include "SonbrixKit/discover/SBExplorePopularTagCell.h"
#include "SonbrixKit/discover/SBTagViewModel.h"

#include <algorithm>

using platform::ui::CollectionView;
using platform::ui::IndexPath;

SBExplorePopularTagsCell::SBExplorePopularTagsCell(const QString& reuseIdentifier)
    : SBExploreCarouselCell(reuseIdentifier) {
  setCarouselAccessibilityElement(std::make_shared<SBExplorePopularTagsCellAccessibilityElement>(*this));
  collectionView().registerCellClass(SBExplorePopularTagCell::cellReuseIdentifier, [](const QString& identifier) {
    return std::make_shared<SBExplorePopularTagCell>(identifier);
  });
}

double SBExplorePopularTagsCell::widthForViewModel(const SBTagViewModel& viewModel) {
  // The text is measured in a box 200 by 16; a result of 14 is raised to 50, one of 73 is kept.
  return std::max(minimumTextWidth, viewModel.tagName().boundingRect({200, 16}).width());
}

std::shared_ptr<platform::ui::CollectionViewCell> SBExplorePopularTagsCell::cellForItem(CollectionView& collection,
                                                                                        const IndexPath& indexPath) {
  auto chip = std::static_pointer_cast<SBExplorePopularTagCell>(
      collection.dequeueReusableCell(SBExplorePopularTagCell::cellReuseIdentifier));
  // Past the end of the list itemAt gives null, and the cast passes that on, so the chip is
  // emptied.
  const auto tag = std::dynamic_pointer_cast<SBTagViewModel>(itemAt(indexPath.row));
  chip->setViewModel(tag);
  chip->setAccessibilityLabel(tag ? tag->tagName().string() : QString());
  return chip;
}

QSizeF SBExplorePopularTagsCell::sizeForItem(CollectionView& collection, const IndexPath& indexPath) {
  const double height = collection.bounds().height();
  const auto tag = std::dynamic_pointer_cast<SBTagViewModel>(itemAt(indexPath.row));
  // Text 73 wide in a strip 44 high gives 73 + 44 + 24 = 141.
  return {(tag ? widthForViewModel(*tag) : minimumTextWidth) + height + chipMargins, height};
}
