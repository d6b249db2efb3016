#include "SonbrixKit/activity/SBCollabViewController.h"

#include "SonbrixKit/account/SBUserCollaborationSettingsViewModel.h"
#include "SonbrixKit/activity/SBCollabExploreCell.h"
#include "SonbrixKit/activity/SBCollabItemsHeader.h"
#include "SonbrixKit/activity/SBCollabItemsView.h"
#include "SonbrixKit/activity/SBCollabText.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/discover/SBMusicSearchModel.h"
#include "SonbrixKit/discover/SBSearchViewController.h"
#include "SonbrixKit/discover/SBSearchViewModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBProfileFeedModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TransitionCoordinator.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

using namespace platform::ui;

std::shared_ptr<SBCollabViewController> SBCollabViewController::create(
    std::shared_ptr<SBFeedViewModel> collabViewModel) {
  return std::shared_ptr<SBCollabViewController>(new SBCollabViewController(std::move(collabViewModel)));
}

SBCollabViewController::SBCollabViewController(std::shared_ptr<SBFeedViewModel> collabViewModel)
    : collabViewModel_(std::move(collabViewModel)),
      optionsHeaderView_(std::make_shared<SBCollabItemOptionsHeaderView>()),
      postsHeader_(std::make_shared<SBCollabItemsHeader>()) {
  setTitle(sbCollabText("Join Collaboration"));
  auto songs = std::make_shared<SBMusicSearchModel>(collabViewModel_->feedModel()->sessionModel());
  songs->setCollabSearchOnly(true);
  viewDiscoverModel_ = std::make_shared<SBSearchViewModel>(std::move(songs), collabViewModel_->viewManager());
  postsHeader_->headerLabel().setText(sbCollabText("Posts"));
  optionsHeaderView_->setPagingDelegate(this);
}

SBCollabViewController::~SBCollabViewController() {
  optionsHeaderView_->setPagingDelegate(nullptr);
  if (collabView_) {
    collabView_->collabSettingsView().setDoneDelegate(nullptr);
    collabView_->searchBar().setDelegate(nullptr);
    collabView_->collabCollectionView().setDelegate(nullptr);
    collabView_->collabCollectionView().setDataSource(nullptr);
  }
}

void SBCollabViewController::setCollabUserModel(std::shared_ptr<SBUserCollaborationSettingsViewModel> model) {
  collabUserModel_ = std::move(model);
  if (collabView_) collabView_->collabSettingsView().setCollabViewModel(collabUserModel_);
}

void SBCollabViewController::loadView() {
  collabView_ = std::make_shared<SBCollabItemsView>();
  collabView_->setFrame(QRectF(QPointF(), Window::phoneSize));
  collabView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  setView(collabView_);
}

void SBCollabViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  SBCollabOptionsSettingsView& panel = collabView_->collabSettingsView();
  panel.setCollabViewModel(collabUserModel_);
  panel.setDoneDelegate(this);
  installBarButtons();
  CollectionView& list = collabView_->collabCollectionView();
  CollectionViewFlowLayout layout;
  layout.minimumLineSpacing = 4;
  layout.minimumInteritemSpacing = 4;
  list.setLayout(layout);
  list.registerCellClass(SBCollabExploreCell::reuseIdentifier(),
                         [](const QString& identifier) { return std::make_shared<SBCollabExploreCell>(identifier); });
  list.setDataSource(this);
  list.setDelegate(this);
  refreshControl_ = std::make_shared<RefreshControl>();
  refreshControl_->setTintColor(sbFeedBlueColor());
  refreshControl_->addAction(ValueChanged, [this](Control& sender) { refresh(static_cast<RefreshControl&>(sender)); });
  list.addSubview(refreshControl_);
  collabView_->searchBar().setDelegate(this);
  embedSearchResults();
  collabView_->searchBar().searchField().addAction(
      EditingChanged, [this](Control&) { searchTextDidChange(collabView_->searchBar().text()); });
}

void SBCollabViewController::installBarButtons() {
  const auto cancel = collabViewModel_->cancelCommand();
  closeBarButton_ = BarButtonItem::withImage(sb_ImageNamed(QStringLiteral("MenuClose.png")).uprightBitmap(),
                                             BarButtonItem::Style::Plain, [cancel](BarButtonItem&) {
                                               if (cancel) cancel->execute();
                                             });
  closeBarButton_->setAccessibilityLabel(sbCollabText("Close Menu"));
  settingsBarButton_ =
      BarButtonItem::withImage(sb_ImageNamed(QStringLiteral("CollabJoinMenu.png")).uprightBitmap(),
                               BarButtonItem::Style::Plain, [this](BarButtonItem&) { showCollabSettings(); });
  settingsBarButton_->setAccessibilityLabel(sbCollabText("Collaboration Settings"));
  navigationItem().setLeftBarButtonItem(closeBarButton_);
  navigationItem().setRightBarButtonItem(settingsBarButton_);
  if (NavigationController* navigation = navigationController()) {
    NavigationBar& bar = navigation->navigationBar();
    bar.style().tintColor = sbFeedVeryDarkTextColor();
    bar.setTitleTextAttributes(boldSBFeedFontWithSize(17), sbFeedVeryDarkTextColor());
    bar.applyStyle();
  }
}

void SBCollabViewController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  if (!isFirstLoad_) return;
  isFirstLoad_ = false;
  collabView_->activityIndicatorView().startAnimating();
  if (showCollabSettingsMenu_) {
    // As the settings button shows the panel, without its animation.
    collabView_->searchContainerView().setAlpha(0);
    collabView_->collabCollectionView().setAlpha(0.5);
    collabView_->collabSettingsView().setHidden(false);
  }
}

void SBCollabViewController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  optionsHeaderView_->pauseCurrentPlayer();
}

void SBCollabViewController::sbCollabItemOptionsHeaderViewDidSwitchPage(
    SBCollabItemOptionsHeaderView& header, const std::shared_ptr<SBFeedPostViewModel>& post) {
  collabView_->activityIndicatorView().stopAnimating();
  Label& info = collabView_->activityInfoLabel();
  if (header.numberOfItems() == 0) {
    info.setText(sbCollabText("No items available"));
    info.setHidden(false);
  } else {
    info.setHidden(true);
  }
  // The grid empties at once, before the new owner's posts arrive.
  ownerPages_ = {};
  collabDataSource_.reset();
  collabView_->collabCollectionView().reloadData();
  if (post) retrieveCollabPostsForCollabPostModel(post);
}

// Without a post to show, the person learns why the list stays empty.
void SBCollabViewController::sbCollabItemOptionsHeaderViewDidFailToLoad(SBCollabItemOptionsHeaderView& header) {
  collabView_->activityIndicatorView().stopAnimating();
  if (header.numberOfItems() > 0) return;
  Label& info = collabView_->activityInfoLabel();
  info.setText(sbCollabText("The list could not be loaded"));
  info.setHidden(false);
}

void SBCollabViewController::retrieveCollabPostsForCollabPostModel(const std::shared_ptr<SBFeedPostViewModel>& post) {
  const auto sessionModel = collabViewModel_->feedModel()->sessionModel();
  const QString ownerId = post->postModel()->mediaPost()->profileID;
  const std::weak_ptr<SBFeedPostViewModel> weakPost = post;
  showOwnerPosts(SBProfileFeedModel::collaborativePosts(sessionModel, ownerId), [this, weakPost] {
    if (collabDataSource_->numberOfItemsInSection(0) > 0) {
      collabView_->collabCollectionView().reloadData();
    } else if (const auto shown = weakPost.lock()) {
      retrieveAppOnlyPostsForCollabPostModel(*shown);
    }
  });
}

void SBCollabViewController::retrieveAppOnlyPostsForCollabPostModel(const SBFeedPostViewModel& post) {
  const auto sessionModel = collabViewModel_->feedModel()->sessionModel();
  showOwnerPosts(SBProfileFeedModel::allPosts(sessionModel, post.postModel()->mediaPost()->profileID, true),
                 [this] { collabView_->collabCollectionView().reloadData(); });
}

void SBCollabViewController::showOwnerPosts(std::shared_ptr<SBProfileFeedModel> model, std::function<void()> onPage) {
  collabProfileViewModel_ = SBFeedViewModel::create(std::move(model), collabViewModel_->viewManager());
  collabDataSource_ = std::make_shared<SBAsyncDatasource>(collabProfileViewModel_);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  ownerPages_ = collabDataSource_->nextCommand()
                    .executionSignals()
                    .switchToLatest()
                    .deliverOn(SBModelSchedulers::main())
                    .subscribeNext([weak, onPage = std::move(onPage)](const QVariant&) {
                      if (weak.lock()) onPage();
                    });
  collabDataSource_->nextCommand().execute();
}

void SBCollabViewController::refresh(RefreshControl& sender) {
  collabView_->activityInfoLabel().setHidden(true);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto finish = [weak, control = std::weak_ptr<View>(sender.shared_from_this())] {
    if (const auto refreshing = std::static_pointer_cast<RefreshControl>(control.lock())) refreshing->endRefreshing();
    if (const auto self = std::static_pointer_cast<SBCollabViewController>(weak.lock())) {
      self->collabView_->collabCollectionView().reloadData();
    }
  };
  if (collabDataSource_) {
    refreshing_ = collabDataSource_->refreshCommand()
                      .execute()
                      .deliverOn(SBModelSchedulers::main())
                      .subscribe({{}, [finish](const platform::foundation::Error&) { finish(); }, finish});
  } else {
    finish();
  }
  optionsHeaderView_->performRefresh();
}

void SBCollabViewController::viewWillTransitionToSize(const QSizeF& size, TransitionCoordinator& coordinator) {
  SBBaseViewController::viewWillTransitionToSize(size, coordinator);
  collabView_->collabCollectionView().setAlpha(0);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  coordinator.animateAlongsideTransition({}, [weak] {
    const auto self = std::static_pointer_cast<SBCollabViewController>(weak.lock());
    if (!self) return;
    SBCollabItemOptionsHeaderView& pager = *self->optionsHeaderView_;
    CollectionView& pages = pager.collabItemsCollectionView();
    pages.reloadData();
    pages.setContentOffset({double(pager.currentPage()) * pages.bounds().width(), 0});
    CollectionView& list = self->collabView_->collabCollectionView();
    list.reloadData();
    View::animate(0.2, [weak] {
      if (const auto shown = std::static_pointer_cast<SBCollabViewController>(weak.lock())) {
        shown->collabView_->collabCollectionView().setAlpha(1);
      }
    });
  });
}

void SBCollabViewController::showCollabSettings() {
  if (collabView_->collabSettingsView().isHidden()) {
    optionsHeaderView_->pauseCurrentPlayer();
    collabView_->showCollabSettingsView(true);
  } else {
    optionsHeaderView_->playCurrentPlayer();
    collabView_->showCollabSettingsView(false);
  }
}

void SBCollabViewController::sbCollabOptionsSettingsViewDidPressDone(SBCollabOptionsSettingsView&) {
  collabView_->showCollabSettingsView(false);
  optionsHeaderView_->playCurrentPlayer();
}
