/*
 * Keeps three search lists stacked in same-sized containers and shows the one for the current
 * scope. loadView() makes the containers, viewDidLoad() fills them and subscribes to the view
 * model's scope, and a new scope goes through listOf() to show(), which cross-fades. One index, 0,
 * 1 or 2, selects the search, container and list for hashtags, people and music.
 */
#include "SonbrixKit/discover/SBSearchEmbeddViewController.h"

#include "SonbrixKit/discover/SBDiscoverViewModel.h"
#include "SonbrixKit/discover/SBSearchViewController.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "platform/ui/views/View.h"

using platform::ui::View;

namespace {
// The list index of a scope: anything but hashtags and people is music.
int listOf(int scope) { return scope == SBDiscoverViewModel::Tags || scope == SBDiscoverViewModel::People ? scope : 2; }
}  // namespace

std::shared_ptr<SBSearchEmbeddViewController> SBSearchEmbeddViewController::create(
    std::weak_ptr<SBDiscoverViewModel> viewModel, std::weak_ptr<platform::ui::SearchBar> searchBar) {
  auto container = std::make_shared<SBSearchEmbeddViewController>();
  container->viewModel_ = std::move(viewModel);
  container->searchBar_ = std::move(searchBar);
  return container;
}

void SBSearchEmbeddViewController::loadView() {
  // The size is only a start; the flexible masks let the containers follow the root as it is
  // resized.
  auto root = std::make_shared<View>(QRectF(0, 0, 320, 480));
  root->setBackgroundColor(Qt::white);
  for (auto& container : containers_) {
    container = std::make_shared<View>(root->bounds());
    container->setAutoresizingMask(platform::ui::FlexibleWidth | platform::ui::FlexibleHeight);
    root->addSubview(container);
  }
  setView(std::move(root));
}

void SBSearchEmbeddViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  const auto viewModel = viewModel_.lock();
  // Without the view model there are no lists and no subscription, which is why viewWillAppear()
  // checks each list for null.
  if (!viewModel) return;
  // The order has to match listOf(), which uses the Tags and People values directly as indices and
  // 2 for music.
  const std::array searches{viewModel->tagSearchViewModel(), viewModel->peopleSearchViewModel(),
                            viewModel->musicSearchViewModel()};
  for (size_t index = 0; index < lists_.size(); ++index) {
    lists_[index] = SBSearchViewController::create(searches[index]);
    addChildViewController(lists_[index]);
    auto list = lists_[index]->viewPointer();
    list->setFrame(containers_[index]->bounds());
    containers_[index]->addSubview(std::move(list));
  }
  peopleContainerView().setAlpha(0);
  peopleContainerView().setHidden(true);
  // The subscription is a member, so a strong reference in its callback would keep the container
  // alive through itself.
  const std::weak_ptr<SBSearchEmbeddViewController> weakSelf =
      std::static_pointer_cast<SBSearchEmbeddViewController>(shared_from_this());
  following_ = viewModel->showSearchResultMode()
                   .signal()
                   .distinctUntilChanged()
                   .deliverOn(SBModelSchedulers::main())
                   .subscribeNext([weakSelf](const QVariant& scope) {
                     if (const auto self = weakSelf.lock()) self->show(listOf(scope.toInt()));
                   });
}

void SBSearchEmbeddViewController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  for (const auto& list : lists_) {
    if (list) list->setSearchBar(searchBar_);
  }
}

void SBSearchEmbeddViewController::show(int shown) {
  // Must come before the fade, since a hidden view stays invisible whatever its alpha.
  containers_[shown]->setHidden(false);
  const std::weak_ptr<SBSearchEmbeddViewController> weakSelf =
      std::static_pointer_cast<SBSearchEmbeddViewController>(shared_from_this());
  View::animate(
      crossFadeSeconds,
      [this, shown] {
        for (int index = 0; index < int(containers_.size()); ++index)
          containers_[index]->setAlpha(index == shown ? 1 : 0);
      },
      [weakSelf, shown](bool) {
        // The container may be gone by the time the fade ends. Hiding waits until here so that the
        // outgoing list can be seen fading; show(1) ends with containers 0 and 2 hidden.
        const auto self = weakSelf.lock();
        if (!self) return;
        for (int index = 0; index < int(self->containers_.size()); ++index) {
          if (index != shown) self->containers_[index]->setHidden(true);
        }
      });
}
