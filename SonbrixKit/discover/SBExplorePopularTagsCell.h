#pragma once

#include "SonbrixKit/discover/SBExploreCarouselCell.h"

class SBTagViewModel;

// The Discover strip of trending hashtags, one chip each.
class SBExplorePopularTagsCell : public SBExploreCarouselCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBExplorePopularTagsCell");
  static constexpr double minimumTextWidth = 50;
  static constexpr double chipMargins = 24;

  explicit SBExplorePopularTagsCell(const QString& reuseIdentifier = cellReuseIdentifier);

  // The width of the tag's text within 200 by 16 points, at least `minimumTextWidth`.
  static double widthForViewModel(const SBTagViewModel& viewModel);

 protected:
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  // The text, the square picture as high as the strip, and the margins.
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
};
