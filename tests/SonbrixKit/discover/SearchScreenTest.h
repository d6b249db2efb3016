#pragma once

#include "SonbrixKit/discover/SBDiscoverViewModel.h"
#include "SonbrixKit/discover/SBSearchEmbeddViewController.h"
#include "SonbrixKit/discover/SBSearchViewController.h"
#include "SonbrixKit/feed/SBFeedCollectionViewController.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "platform/net/Reachability.h"
#include "platform/ui/controls/SearchBar.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

namespace sonbrixtest {

// The three result lists in their container, shown as the root of a tab's stack, with
// the internet reachable unless a test says otherwise.
class SearchScreenTest : public FeedTest {
 protected:
  SearchScreenTest() {
    setReachable(true);
    root->setViewControllers({container}, false);
    settle();
  }
  ~SearchScreenTest() override { platform::net::Reachability::setFlagSource(nullptr); }

  static void setReachable(bool reachable) {
    platform::net::Reachability::setFlagSource([reachable](const QHostAddress&) {
      return std::optional<platform::net::Reachability::Flags>(
          reachable ? platform::net::Reachability::Flags(platform::net::Reachability::Reachable) : 0);
    });
  }

  // The view model behind the screen on top of the tab's stack; null for another screen.
  template <typename ViewModel>
  std::shared_ptr<ViewModel> topViewModel() const {
    auto* top = root->topViewController();
    if (auto* list = dynamic_cast<SBFeedViewController*>(top))
      return std::dynamic_pointer_cast<ViewModel>(list->viewModel());
    if (auto* grid = dynamic_cast<SBFeedCollectionViewController*>(top))
      return std::dynamic_pointer_cast<ViewModel>(grid->viewModel());
    return nullptr;
  }

  std::shared_ptr<platform::ui::SearchBar> searchBar = std::make_shared<platform::ui::SearchBar>();
  std::shared_ptr<SBDiscoverViewModel> discover = SBDiscoverViewModel::withSearches(sessionModel, manager);
  std::shared_ptr<SBSearchEmbeddViewController> container = SBSearchEmbeddViewController::create(discover, searchBar);
};

}  // namespace sonbrixtest
