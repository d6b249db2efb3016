#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"

#include <optional>

class SBUserMusicRequestView;

namespace platform::ui {
class BarButtonItem;
}

// "Songs": the song requests screen, laid out for requests to sing a song. It holds
// no data and asks the service for nothing: ten request rows and two top-song tiles
// show the samples they are drawn with. A tapped row opens to show its player and
// closes again on a second tap; the search bar only opens and closes the keyboard.
// The close buttons (on the left, and on the right while the bar is edited) dismiss
// the screen. Shown by the social root in a stack of its own. Main thread only.
class SBUserMusicRequestController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::CollectionViewDataSource,
                                     public platform::ui::CollectionViewDelegate,
                                     public platform::ui::SearchBarDelegate {
 public:
  static constexpr int requestRows = 10;
  static constexpr int topSongTiles = 2;

  static std::shared_ptr<SBUserMusicRequestController> createController();

  // The expanded row; none while every row is closed.
  const std::optional<platform::ui::IndexPath>& selectedPath() const { return selectedPath_; }
  SBUserMusicRequestView& userMusicRequestView() const { return *requestView_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override {
    return platform::ui::StatusBarStyle::LightContent;
  }

  int numberOfRows(platform::ui::TableView&, int) override { return requestRows; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  int numberOfItems(platform::ui::CollectionView&, int) override { return topSongTiles; }
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;

  bool searchBarShouldBeginEditing(platform::ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar& searchBar) override;

 private:
  SBUserMusicRequestController();
  void styleNavigationBar();
  std::shared_ptr<platform::ui::BarButtonItem> closeItem();
  void closeScreen();

  std::shared_ptr<SBUserMusicRequestView> requestView_;
  std::optional<platform::ui::IndexPath> selectedPath_;
};
