#pragma once

#include "SonbrixKit/discover/SBSearchViewModel.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableView.h"

#include <memory>
#include <vector>

namespace platform::ui {
class AlertController;
class SearchBar;
}  // namespace platform::ui
class SBAsyncDatasource;
class SBReachability;

// One scope's result list: a loading row with the text searched while a search runs
// (above the previous results), the results, or "No items available". A failed search
// empties the list and, while the internet is reachable, shows one alert at a time.
// A music row opens the current music results as a feed at that post. Main thread.
class SBSearchViewController : public SBBaseViewController,
                               private platform::ui::TableViewDataSource,
                               private platform::ui::TableViewDelegate {
 public:
  enum Section { LoadingSection = 0, ResultsSection = 1, EmptySection = 2 };

  // `searchBar` is the embedding screen's; the list only takes its keyboard away.
  static std::shared_ptr<SBSearchViewController> create(std::shared_ptr<SBSearchViewModel> viewModel);
  ~SBSearchViewController() override;

  const std::shared_ptr<SBSearchViewModel>& viewModel() const { return viewModel_; }
  platform::ui::SearchBar* searchBar() const { return searchBar_.lock().get(); }
  void setSearchBar(std::weak_ptr<platform::ui::SearchBar> searchBar) { searchBar_ = std::move(searchBar); }
  bool didMakeRequest() const { return didMakeRequest_; }
  bool didFinishRequest() const { return didFinishRequest_; }
  const SBSearchViewModel::Results& data() const { return data_; }
  platform::ui::TableView& tableView();

  // Searches `text` in this list's scope.
  void textDidChange(const QString& text);

  void loadView() override;
  void viewDidLoad() override;

 private:
  int numberOfSections(platform::ui::TableView&) override { return 3; }
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;

  void searchingChanged(bool searching);
  void showResults(const QVariant& results);
  void showError(const platform::foundation::Error& error);
  void openMusicFeedAt(int row);

  std::shared_ptr<SBSearchViewModel> viewModel_;
  std::weak_ptr<platform::ui::SearchBar> searchBar_;
  bool didMakeRequest_ = false;
  bool didFinishRequest_ = false;
  SBSearchViewModel::Results data_;
  std::weak_ptr<platform::ui::AlertController> alertView_;
  std::unique_ptr<SBReachability> reachbility_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
  std::shared_ptr<SBAsyncDatasource> musicFeedDatasource_;
  platform::reactive::ScopedDisposable musicFeedLoading_;
};
