#pragma once

#include "SonbrixKit/feed/SBSuggestedUsersHeader.h"
#include "platform/ui/lists/CollectionView.h"

#include <memory>

class SBSuggestedUsersFollowAccessibilityElement;
class SBSuggestedUsersToFollowViewModel;

namespace platform::ui {
class Label;
}

// The home feed's strip of suggested artists: a title over a sideways row of artists,
// 84 by 100 points each. Tapping an artist opens the suggested artists pager at that
// artist, or with a screen reader running the artist's own profile. A screen reader
// reads the whole strip as one adjustable element. Main thread.
class SBSuggestedUsersFollowHeaderView : public platform::ui::View,
                                         public SBSuggestedUsersHeader,
                                         public platform::ui::CollectionViewDataSource,
                                         public platform::ui::CollectionViewDelegate {
 public:
  static constexpr QSizeF itemSize{84, 100};

  static std::shared_ptr<SBSuggestedUsersFollowHeaderView> create(
      std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel);
  ~SBSuggestedUsersFollowHeaderView() override;

  const std::shared_ptr<SBSuggestedUsersToFollowViewModel>& viewModel() const { return viewModel_; }
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::CollectionView& suggestedUsersCollectionView() const { return *suggestedUsersCollectionView_; }
  SBSuggestedUsersFollowAccessibilityElement& followerAccessibility() const { return *followerAccessibility_; }

  std::shared_ptr<platform::ui::View> view() override;
  void setTitleHidden(bool hidden) override;
  platform::reactive::Signal next() override;
  void reloadData() override;

  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView&, const platform::ui::IndexPath&) override { return itemSize; }
  void didSelectItem(platform::ui::CollectionView&, const platform::ui::IndexPath& indexPath) override;

  void layoutSubviews() override;

 private:
  explicit SBSuggestedUsersFollowHeaderView(std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel);

  std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::CollectionView> suggestedUsersCollectionView_;
  std::shared_ptr<SBSuggestedUsersFollowAccessibilityElement> followerAccessibility_;
};
