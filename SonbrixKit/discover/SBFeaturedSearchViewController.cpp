/*
 * Runs the Discover screen: one collection view with a banner carousel, a tag carousel and a paged
 * grid of popular posts. The screen loads the grid itself through popularDataSource_, while the
 * carousels load through their own view models. viewDidLoad makes the data source, subscribes to
 * its pages and errors, then starts the first load; later pages come from scrolling and reloads
 * from the refresh control. Load failures and network changes meet in errorMessages, which drives
 * one error box. Network watching runs from viewDidAppear to viewWillDisappear.
 */
#include "SonbrixKit/discover/SBFeaturedSearchViewController.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBReachability.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/discover/SBDiscoverBannerViewModel.h"
#include "SonbrixKit/discover/SBDiscoverViewModel.h"
#include "SonbrixKit/discover/SBExploreFeaturedPostsCell.h"
#include "SonbrixKit/discover/SBExplorePopularTagsCell.h"
#include "SonbrixKit/discover/SBExploreTitleHeader.h"
#include "SonbrixKit/discover/SBFeaturedPostCell.h"
#include "SonbrixKit/discover/SBSearchEmbeddViewController.h"
#include "SonbrixKit/discover/SBSearchView.h"
#include "SonbrixKit/discover/SBTagsViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/lists/SBListEnd.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;
using platform::reactive::Signal;

namespace {
const QColor discoverBackground(210, 214, 220);

QString discoverText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

void layoutChanged() {
  // Posted through the main queue, so it goes out after the call that asked for it has returned,
  // by when the reload has been requested.
  platform::foundation::DispatchQueue::main().async(
      [] { platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification); });
}
}  // namespace

std::shared_ptr<SBFeaturedSearchViewController> SBFeaturedSearchViewController::create(
    std::shared_ptr<SBDiscoverViewModel> viewModel) {
  auto screen = std::make_shared<SBFeaturedSearchViewController>();
  screen->setTitle(discoverText("Discover"));
  // viewDidLoad uses viewModel_ unchecked, so it is set before the view is first asked for.
  screen->viewModel_ = std::move(viewModel);
  screen->isFirstLoad = true;
  return screen;
}

SBFeaturedSearchViewController::~SBFeaturedSearchViewController() {
  stopCheckNetworkAvailability();
  // Asking for view() on a screen whose view was never loaded would build it just to take it down.
  // The objects below were given this screen as a bare pointer, and are cleared in case they
  // outlive it.
  if (!isViewLoaded()) return;
  searchView().collectionView().setDataSource(nullptr);
  searchView().collectionView().setDelegate(nullptr);
  searchView().searchBar().setDelegate(nullptr);
  searchView().permissionView().setPermissionDelegate(nullptr);
}

SBSearchView& SBFeaturedSearchViewController::searchView() { return static_cast<SBSearchView&>(view()); }

QSizeF SBFeaturedSearchViewController::popularItemSize(double width, bool tablet, bool landscape) {
  // Takes off 8 for the side insets and 4 for each gap, then rounds down so the row fits. On a
  // phone 375 wide: (375 - 8 - 4) / 2 = 181.5, so 181 by 241; on a tablet 1024 wide in landscape:
  // (1024 - 8 - 20) / 6 = 166, so 166 by 226. The extra 60 holds the tile's like count and text.
  const int columns = tablet ? (landscape ? 6 : 4) : 2;
  const double item = std::floor((width - 8 - 4 * (columns - 1)) / columns);
  return {item, item + 60};
}

void SBFeaturedSearchViewController::loadView() {
  auto root = std::make_shared<SBSearchView>(QRectF(0, 0, 375, 603));
  root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  setView(std::move(root));
}

void SBFeaturedSearchViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  SBSearchView& searchView = this->searchView();
  CollectionView& collection = searchView.collectionView();
  collection.registerCellClass(SBExploreFeaturedPostsCell::cellReuseIdentifier, [](const QString& identifier) {
    return std::make_shared<SBExploreFeaturedPostsCell>(identifier);
  });
  collection.registerCellClass(SBExplorePopularTagsCell::cellReuseIdentifier, [](const QString& identifier) {
    return std::make_shared<SBExplorePopularTagsCell>(identifier);
  });
  collection.registerCellClass(SBFeaturedPostCell::cellReuseIdentifier, [](const QString& identifier) {
    return std::make_shared<SBFeaturedPostCell>(identifier);
  });
  collection.layout().minimumInteritemSpacing = 2;
  collection.layout().minimumLineSpacing = 4;
  collection.setDataSource(this);
  collection.setDelegate(this);
  searchView.searchBar().setDelegate(this);
  searchView.segmentControlBar().addAction(ValueChanged, [this](Control&) { scopeBarChanged(); });
  searchView.permissionView().setPermissionDelegate(this);
  for (View* backdrop : {&view(), static_cast<View*>(&collection)}) backdrop->setBackgroundColor(discoverBackground);

  refreshControl_ = std::make_shared<RefreshControl>();
  refreshControl_->setTintColor(sbFeedBlueColor());
  refreshControl_->addAction(ValueChanged, [this](Control&) { refresh(); });
  collection.addSubview(refreshControl_);

  embeddViewController_ = SBSearchEmbeddViewController::create(viewModel_, searchView.searchBarPointer());
  addChildViewController(embeddViewController_);
  auto embedded = embeddViewController_->viewPointer();
  embedded->setFrame(searchView.containerView().bounds());
  embedded->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  searchView.containerView().addSubview(std::move(embedded));

  // Pages and errors can arrive after the screen has gone, so the subscriptions hold it weakly.
  // shared_from_this needs the shared ownership that create sets up.
  const std::weak_ptr<SBFeaturedSearchViewController> weakSelf =
      std::static_pointer_cast<SBFeaturedSearchViewController>(shared_from_this());
  popularDataSource_ = std::make_shared<SBAsyncDatasource>(viewModel_->popularViewModel());
  // switchToLatest follows the newest execution of nextCommand, so a page is taken from the latest
  // load. The reload is moved to the main scheduler because it touches views.
  bindings_.emplace_back(popularDataSource_->nextCommand()
                             .executionSignals()
                             .switchToLatest()
                             .deliverOn(SBModelSchedulers::main())
                             .subscribeNext([weakSelf](const QVariant&) {
                               if (const auto self = weakSelf.lock()) self->searchView().collectionView().reloadData();
                               layoutChanged();
                             }));
  searchView.errorMessageButton().addAction(TouchUpInside, [this](Control&) { didCloseErrorButton(); });
  // errorMessages reads popularDataSource_, so this comes after it is made. A valid message shows
  // the box; an invalid one hides it.
  bindings_.emplace_back(
      errorMessages().deliverOn(SBModelSchedulers::main()).subscribeNext([weakSelf](const QVariant& message) {
        const auto self = weakSelf.lock();
        if (!self) return;
        if (message.isValid()) {
          self->showErrorMessage(message.toString(), errorFadeSeconds);
        } else {
          self->hideErrorMessage(errorFadeSeconds);
        }
      }));
  // Started after the bindings above, so they are in place for the first page or failure.
  popularDataSource_->nextCommand().execute();
  if (SBModelServices::settings(*viewModel_->model()).displayStreaming()) {
    auto radio =
        BarButtonItem::withImage(sb_ImageNamed(QStringLiteral("RadioDisplay.png")).bitmap(),
                                 BarButtonItem::Style::Plain, [this](BarButtonItem&) { handleRadioDisplay(); });
    radio->setAccessibilityLabel(discoverText("Radio"));
    navigationItem().setLeftBarButtonItem(radio);
  }
}

void SBFeaturedSearchViewController::viewDidAppear(bool animated) {
  SBBaseViewController::viewDidAppear(animated);
  isFirstLoad = false;
  // The flag is cleared before the work, so the next appearance does not repeat it unless it is
  // set again.
  if (shouldDisplayTopUsers_) {
    shouldDisplayTopUsers_ = false;
    displayRecommendedUsers();
    checkShouldShowMusicPermission();
  }
  checkNetworkAvailability();
}

void SBFeaturedSearchViewController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  hideTip();
  stopCheckNetworkAvailability();
}

int SBFeaturedSearchViewController::numberOfItems(CollectionView&, int section) {
  switch (section) {
    case BannerSection:
    case TagsSection:
      // A carousel is a single item here; its banners or tags are items of the cell's own
      // collection view.
      return 1;
    case PopularSection:
      return popularDataSource_ ? int(popularDataSource_->numberOfItemsInSection(0)) : 0;
    default:
      return 0;
  }
}

std::shared_ptr<CollectionViewCell> SBFeaturedSearchViewController::cellForItem(CollectionView& collection,
                                                                                const IndexPath& indexPath) {
  if (indexPath.section == BannerSection) {
    auto banners = std::static_pointer_cast<SBExploreFeaturedPostsCell>(
        collection.dequeueReusableCell(SBExploreFeaturedPostsCell::cellReuseIdentifier));
    // Given on each dequeue; a carousel loads for its first view model and merely keeps later
    // ones, so a reused cell does not load again.
    banners->setCarouselViewModel(viewModel_->bannerViewModel());
    return banners;
  }
  if (indexPath.section == TagsSection) {
    auto tags = std::static_pointer_cast<SBExplorePopularTagsCell>(
        collection.dequeueReusableCell(SBExplorePopularTagsCell::cellReuseIdentifier));
    tags->setCarouselViewModel(viewModel_->popularTagsViewModel());
    return tags;
  }
  auto post = std::static_pointer_cast<SBFeaturedPostCell>(
      collection.dequeueReusableCell(SBFeaturedPostCell::cellReuseIdentifier));
  // Posts sit in section 0 of the data source, whatever section the grid gives them.
  post->setViewModel(popularDataSource_->itemAtIndexPath({0, indexPath.row}));
  return post;
}

QSizeF SBFeaturedSearchViewController::sizeForItem(CollectionView& collection, const IndexPath& indexPath) {
  const double width = collection.frame().width();
  switch (indexPath.section) {
    case BannerSection:
      return {width, bannerHeight};
    case TagsSection:
      return {width, tagsHeight};
    case PopularSection: {
      // Orientation comes from the screen, not from the list's width; it picks 6 or 4 columns on a
      // tablet, while a phone has 2 either way.
      const QSizeF screen = DeviceScreen::main().bounds;
      return popularItemSize(width, DeviceScreen::main().padIdiom, screen.width() > screen.height());
    }
    default:
      return {0, 0};
  }
}

std::optional<QMarginsF> SBFeaturedSearchViewController::insetForSection(CollectionView&, int section) {
  return section == PopularSection ? QMarginsF(4, 8, 4, 8) : QMarginsF();
}

double SBFeaturedSearchViewController::heightForHeader(CollectionView&, int section) {
  // Zero goes with the null header that viewForHeader returns for the banners.
  return section == BannerSection ? 0 : SBExploreTitleHeader::height;
}

std::shared_ptr<View> SBFeaturedSearchViewController::viewForHeader(CollectionView&, int section) {
  if (section == BannerSection) return nullptr;
  auto header = std::make_shared<SBExploreTitleHeader>();
  if (section == TagsSection) {
    header->setViewModel(viewModel_->popularTagsViewModel());
  } else {
    header->setViewModel(viewModel_->popularViewModel());
    // The title label opts out of accessibility, so the header speaks for it. It is labelled after
    // setViewModel, which fills the text copied here.
    header->setIsAccessibilityElement(true);
    header->setAccessibilityLabel(header->titleLabel().text());
  }
  return header;
}

void SBFeaturedSearchViewController::didSelectItem(CollectionView& collection, const IndexPath& indexPath) {
  collection.deselectItem(indexPath, true);
  // Banners and tags handle selection inside their own carousels.
  if (indexPath.section != PopularSection) return;
  hideTip();
  const QVariant item = popularDataSource_->itemAtIndexPath({0, indexPath.row});
  // The post gets the section's name, upper-cased by the default locale, as its title before it is
  // passed on.
  if (const auto post =
          std::dynamic_pointer_cast<SBNavigateableBaseViewModel>(item.value<std::shared_ptr<SBBaseViewModel>>()))
    post->setTitle(QLocale().toUpper(discoverText("Popular Posts")));
  viewModel_->popularViewModel()->selectDetail(popularDataSource_, item);
}

void SBFeaturedSearchViewController::scrollViewDidScroll(ScrollView& scrollView) {
  hideTip();
  // Scroll events come in bursts, so a load under way or a list with no more pages stops here;
  // scrolling starts one next page at a time.
  if (!popularDataSource_ || !popularDataSource_->hasMore() || popularDataSource_->nextCommand().isExecuting()) return;
  if (sbListShowsItsEnd(scrollView)) popularDataSource_->nextCommand().execute();
}

void SBFeaturedSearchViewController::refresh() {
  const std::weak_ptr<SBFeaturedSearchViewController> weakSelf =
      std::static_pointer_cast<SBFeaturedSearchViewController>(shared_from_this());
  const auto finish = [weakSelf] {
    const auto self = weakSelf.lock();
    if (!self) return;
    self->refreshControl_->endRefreshing();
    self->searchView().collectionView().reloadData();
  };
  // Holding the subscription in refreshing_ ties it to the screen, and a new refresh replaces the
  // last. The empty first handler ignores the values: the grid is reloaded when the refresh ends,
  // by failure or completion. The carousels below refresh on their own and do not hold up the
  // spinner.
  refreshing_ = popularDataSource_->refreshCommand()
                    .execute()
                    .deliverOn(SBModelSchedulers::main())
                    .subscribe({
                        {},
                        [weakSelf, finish](const platform::foundation::Error& error) {
                          if (const auto self = weakSelf.lock()) self->showErrorMessage(error.description(), 0.33);
                          finish();
                        },
                        [weakSelf, finish] {
                          if (const auto self = weakSelf.lock()) self->hideErrorMessage(0.33);
                          finish();
                        },
                    });
  CollectionView& collection = searchView().collectionView();
  // dynamic_cast turns a missing cell into null, and that carousel is then passed over.
  if (auto* tags = dynamic_cast<SBExploreCarouselCell*>(collection.cellForItem({TagsSection, 0})))
    tags->performRefresh();
  if (auto* banners = dynamic_cast<SBExploreCarouselCell*>(collection.cellForItem({BannerSection, 0})))
    banners->performRefresh();
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Refreshed Discover"));
}

// The network's state (its first value skipped) and the grid's load failures.
Signal SBFeaturedSearchViewController::errorMessages() const {
  // Status 0 gives a message; other states give an invalid QVariant, which the subscriber in
  // viewDidLoad takes as the sign to hide the box.
  const Signal network = currentNetworkStatus_.signal().map([](const QVariant& status) {
    return status.toInt() == 0 ? QVariant(discoverText("No Internet Connection")) : QVariant();
  });
  const auto failures = [](const platform::reactive::Command& command) {
    return command.errors().map(
        [](const QVariant& error) { return QVariant(error.value<platform::foundation::Error>().description()); });
  };
  // The skip comes after the merge, so it drops the first value of the combined stream.
  return Signal::merge(
             {network, failures(popularDataSource_->nextCommand()), failures(popularDataSource_->refreshCommand())})
      .skip(1);
}

void SBFeaturedSearchViewController::showErrorMessage(const QString& message, double seconds) {
  SBSearchView& searchView = this->searchView();
  searchView.errorMessageLabel().setText(message);
  // Unhidden before the animation, or the fade-in would not be seen.
  searchView.errorMessageContainer().setHidden(false);
  View::animate(seconds, [&searchView] { searchView.errorMessageContainer().setAlpha(1); });
}

void SBFeaturedSearchViewController::hideErrorMessage(double seconds) {
  View& box = searchView().errorMessageContainer();
  // A hidden box needs no fade; its alpha goes to 0 so the next showErrorMessage fades in from
  // nothing.
  if (box.isHidden()) {
    box.setAlpha(0);
    return;
  }
  const std::weak_ptr<View> weakBox = std::static_pointer_cast<View>(box.shared_from_this());
  View::animate(
      seconds, [&box] { box.setAlpha(0); },
      [weakBox](bool) {
        if (const auto hidden = weakBox.lock()) hidden->setHidden(true);
      });
}

void SBFeaturedSearchViewController::didCloseErrorButton() {
  // Makes sure hideErrorMessage takes its fading path and not the early return for a hidden box.
  searchView().errorMessageContainer().setHidden(false);
  hideErrorMessage(errorFadeSeconds);
}

void SBFeaturedSearchViewController::checkNetworkAvailability() {
  // Made once and kept across appearances; the null check below lets the screen work without
  // network watching.
  if (!reachability_) reachability_ = SBReachability::reachabilityForInternetConnection();
  if (!reachability_) return;
  reachabilityObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBReachability::reachabilityChangedNotification, reachability_.get(), nullptr,
      [this](const platform::foundation::Notification&) {
        currentNetworkStatus_.setValue(int(reachability_->currentReachabilityStatus()));
      });
  reachability_->startNotifer();
  // The notification tells of changes, so the present state is read once here as well.
  currentNetworkStatus_.setValue(int(reachability_->currentReachabilityStatus()));
}

void SBFeaturedSearchViewController::stopCheckNetworkAvailability() {
  // Dropped first, as its handler captures the screen as a bare pointer. reachability_ is still
  // null if the screen never appeared, and the destructor comes through here too.
  reachabilityObservation_.reset();
  if (reachability_) reachability_->stopNotifer();
}
