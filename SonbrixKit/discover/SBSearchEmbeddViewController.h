#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/ScopedDisposable.h"

#include <array>
#include <memory>

namespace platform::ui {
class SearchBar;
}
class SBDiscoverViewModel;
class SBSearchViewController;

// The three result lists (hashtags, people, music) stacked in one view, cross-fading
// to the one of the Discover view model's scope. The embedding screen owns the search
// bar and the scope control; the lists get its bar each time the container appears.
// Main thread.
class SBSearchEmbeddViewController : public SBBaseViewController {
 public:
  static constexpr double crossFadeSeconds = 0.32;

  // `viewModel` is the embedding screen's, which outlives the container.
  static std::shared_ptr<SBSearchEmbeddViewController> create(std::weak_ptr<SBDiscoverViewModel> viewModel,
                                                              std::weak_ptr<platform::ui::SearchBar> searchBar);

  void setSearchBar(std::weak_ptr<platform::ui::SearchBar> searchBar) { searchBar_ = std::move(searchBar); }

  platform::ui::View& tagsContainerView() const { return *containers_[0]; }
  platform::ui::View& peopleContainerView() const { return *containers_[1]; }
  platform::ui::View& musicContainerView() const { return *containers_[2]; }
  SBSearchViewController* tagSearchViewController() const { return lists_[0].get(); }
  SBSearchViewController* peopleSearchViewController() const { return lists_[1].get(); }
  SBSearchViewController* musicSearchViewController() const { return lists_[2].get(); }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void show(int scope);

  std::weak_ptr<SBDiscoverViewModel> viewModel_;
  std::weak_ptr<platform::ui::SearchBar> searchBar_;
  std::array<std::shared_ptr<platform::ui::View>, 3> containers_;
  std::array<std::shared_ptr<SBSearchViewController>, 3> lists_;
  platform::reactive::ScopedDisposable following_;
};
