#pragma once

#include "SonbrixKit/discover/SBExploreCarouselCell.h"

// The Discover banner carousel: one banner a page, settling on a whole banner when a
// drag or a turn of the wheel ends. After its banners first arrive it moves on to the
// second one 1.5 s later, unless a screen reader or switch control runs, there is no
// second banner, or the user scrolls (by drag, wheel or touchpad) or picks a banner
// first.
class SBExploreFeaturedPostsCell : public SBExploreCarouselCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBExploreFeaturedPostsCell");
  static constexpr double advanceSeconds = 1.5;

  explicit SBExploreFeaturedPostsCell(const QString& reuseIdentifier = cellReuseIdentifier);

  bool advancePending() const { return advancePending_; }
  // Snaps to the banner nearest the middle.
  void recenterCurrentDisplayedCell();
  // A new size snaps the pages back in line.
  void layoutSubviews() override;

 protected:
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath&) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView&) override;
  void pageArrived() override;

 private:
  void cancelAdvance();

  bool advancePending_ = false;
  double laidOutWidth_ = 0;
  platform::reactive::ScopedDisposable scrollBannerEvent_;
};
