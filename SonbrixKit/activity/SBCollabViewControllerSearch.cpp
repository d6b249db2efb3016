#include "SonbrixKit/activity/SBCollabItemsView.h"
#include "SonbrixKit/activity/SBCollabViewController.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/discover/SBSearchViewController.h"
#include "SonbrixKit/discover/SBSearchViewModel.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/BarButtonItem.h"

// The collaboration screen's song search: editing the search text covers the list
// with the search results and leaves a single close button, which brings them back.

using namespace platform::ui;

namespace {
constexpr double listFadeSeconds = 0.32;
}  // namespace

bool SBCollabViewController::searchBarShouldBeginEditing(SearchBar&) {
  showCancelButton();
  showUserPostsCollectionView(false, {});
  return true;
}

void SBCollabViewController::searchBarSearchButtonClicked(SearchBar& searchBar) { searchBar.resignFirstResponder(); }

// The results screen fills the container under the list and reads the screen's search bar.
void SBCollabViewController::embedSearchResults() {
  searchViewController_ = SBSearchViewController::create(viewDiscoverModel_);
  addChildViewController(searchViewController_);
  View& container = collabView_->searchContainerView();
  auto results = searchViewController_->viewPointer();
  results->setFrame(container.bounds());
  results->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  container.addSubview(std::move(results));
  searchViewController_->setSearchBar(std::static_pointer_cast<SearchBar>(collabView_->searchBar().shared_from_this()));
}

void SBCollabViewController::searchTextDidChange(const QString& text) { viewDiscoverModel_->search(text); }

void SBCollabViewController::showCancelButton() {
  auto close =
      BarButtonItem::withImage(sb_ImageNamed(QStringLiteral("MenuClose.png")).uprightBitmap(),
                               BarButtonItem::Style::Plain, [this](BarButtonItem&) { didPressCancelButton(); });
  close->setAccessibilityLabel(SBCoreKitConstants::localizedString(QStringLiteral("Close Menu")));
  navigationItem().setRightBarButtonItem(std::move(close));
  navigationItem().setLeftBarButtonItem(nullptr);
}

void SBCollabViewController::didPressCancelButton() {
  SearchBar& searchBar = collabView_->searchBar();
  if (searchBar.isFirstResponder()) searchBar.resignFirstResponder();
  const std::weak_ptr<ViewController> weak = weak_from_this();
  showUserPostsCollectionView(true, [weak](bool) {
    const auto self = std::static_pointer_cast<SBCollabViewController>(weak.lock());
    if (!self) return;
    self->collabView_->searchBar().setText({});
    self->searchTextDidChange({});
  });
  navigationItem().setRightBarButtonItem(settingsBarButton_);
  navigationItem().setLeftBarButtonItem(closeBarButton_);
}

void SBCollabViewController::showUserPostsCollectionView(bool show, std::function<void(bool finished)> completed) {
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto list = [weak]() -> View* {
    const auto self = std::static_pointer_cast<SBCollabViewController>(weak.lock());
    return self ? &self->collabView_->collabCollectionView() : nullptr;
  };
  if (show) {
    collabView_->collabCollectionView().setHidden(false);
    View::animate(
        listFadeSeconds,
        [list] {
          if (View* shown = list()) shown->setAlpha(1);
        },
        [completed = std::move(completed)](bool finished) {
          if (completed) completed(finished);
        });
    return;
  }
  optionsHeaderView_->pauseCurrentPlayer();
  View::animate(
      listFadeSeconds,
      [list] {
        if (View* shown = list()) shown->setAlpha(0);
      },
      [list, completed = std::move(completed)](bool finished) {
        // Hiding the list uncovers the search results under it.
        if (View* shown = list()) shown->setHidden(true);
        if (completed) completed(finished);
      });
}
