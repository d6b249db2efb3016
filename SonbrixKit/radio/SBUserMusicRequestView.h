#pragma once

#include "platform/ui/views/View.h"

class SBUserMusicRequestHeader;

namespace platform::ui {
class CollectionView;
class SearchBar;
class TableView;
}  // namespace platform::ui

// The song requests screen's layout: the "Search Song" bar on top, the "Request's
// for you" list filling the middle and the "Top Songs" strip at the bottom, each
// list under its gradient header. The screen connects itself to the lists and the
// bar. Main thread.
class SBUserMusicRequestView : public platform::ui::View {
 public:
  static constexpr double headerHeight = 30;
  static constexpr double stripHeight = 140;

  SBUserMusicRequestView();

  platform::ui::TableView& userMusicRequestTableView() const { return *userMusicRequestTableView_; }
  platform::ui::CollectionView& userMusicPopularCollectionView() const { return *userMusicPopularCollectionView_; }
  platform::ui::SearchBar& userMusicSearchBar() const { return *userMusicSearchBar_; }
  SBUserMusicRequestHeader& tableHeaderView() const { return *tableHeaderView_; }
  SBUserMusicRequestHeader& collectionHeaderView() const { return *collectionHeaderView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TableView> userMusicRequestTableView_;
  std::shared_ptr<platform::ui::CollectionView> userMusicPopularCollectionView_;
  std::shared_ptr<platform::ui::SearchBar> userMusicSearchBar_;
  std::shared_ptr<SBUserMusicRequestHeader> tableHeaderView_;
  std::shared_ptr<SBUserMusicRequestHeader> collectionHeaderView_;
};
