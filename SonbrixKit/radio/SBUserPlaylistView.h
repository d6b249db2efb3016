#pragma once

#include "platform/ui/views/View.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class CollectionView;
class PageControl;
}  // namespace platform::ui

// The user playlist pager's layout: the pages filling the screen, the previous and
// next arrows at their sides (hidden until the screen shows them), the page dots at
// the bottom and a spinner in the middle while the first posts load. Main thread.
class SBUserPlaylistView : public platform::ui::View {
 public:
  static constexpr double arrowSide = 44;
  static constexpr double pageControlHeight = 30;

  SBUserPlaylistView();

  platform::ui::Button& leftButton() const { return *leftButton_; }
  platform::ui::Button& rightButton() const { return *rightButton_; }
  platform::ui::CollectionView& topPlaylistCollectionView() const { return *topPlaylistCollectionView_; }
  platform::ui::PageControl& pageControlCollectionView() const { return *pageControl_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::CollectionView> topPlaylistCollectionView_;
  std::shared_ptr<platform::ui::Button> leftButton_;
  std::shared_ptr<platform::ui::Button> rightButton_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
};
