/*
 * Fills a grid of artist pictures from a single page request. viewDidLoad builds the view, makes
 * the controller the grid's data source, subscribes to the page command and then runs it once. The
 * answer, page or error, clears isFirstLoad_ and reloads the grid, which then asks for its count
 * and cells. Pictures go through loaders kept in pictures_, one for each live cell.
 */
#include "SonbrixKit/feed/SBFeedIntroTopUsersController.h"

#include "SonbrixKit/feed/SBFeedIntroTopUsersView.h"
#include "SonbrixKit/feed/SBFeedUserRow.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ActivityIndicatorView.h"

#include <algorithm>

namespace ui = platform::ui;

std::shared_ptr<SBFeedIntroTopUsersController> SBFeedIntroTopUsersController::create(
    std::shared_ptr<SBAsyncModel> viewModel) {
  // The constructor is private, so std::make_shared could not call it. The controller has to be
  // owned by a shared pointer, because viewDidLoad relies on weak_from_this.
  return std::shared_ptr<SBFeedIntroTopUsersController>(new SBFeedIntroTopUsersController(std::move(viewModel)));
}

SBFeedIntroTopUsersController::SBFeedIntroTopUsersController(std::shared_ptr<SBAsyncModel> viewModel)
    : viewModel_(std::move(viewModel)) {}

void SBFeedIntroTopUsersController::viewDidLoad() {
  topUserView_ = std::make_shared<SBFeedIntroTopUsersView>(view().bounds());
  topUserView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  view().addSubview(topUserView_);
  topUserView_->doneButton().addAction(ui::TouchUpInside, [this](auto&) { didPressDoneButton(); });
  auto& grid = topUserView_->topUsersCollectionView();
  grid.registerCellClass(SBFeedIntroTopUserCell::reuseIdentifier, [](const QString& identifier) {
    return std::make_shared<SBFeedIntroTopUserCell>(identifier);
  });
  grid.setDataSource(this);
  grid.setDelegate(this);

  dataSource_ = std::make_shared<SBAsyncDatasource>(viewModel_);
  auto next = dataSource_->nextCommand();
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto loaded = [weak, this] {
    // An answer may arrive after the controller is gone, so the weak pointer is checked before any
    // member is reached through this.
    if (!weak.lock()) return;
    isFirstLoad_ = false;
    topUserView_->activityIndicatorView().stopAnimating();
    topUserView_->topUsersCollectionView().reloadData();
  };
  // The subscription is in place before execute runs below, so the first run is not missed. An
  // error is handled like a page: the spinner stops and the grid shows whatever the datasource
  // holds.
  pages_ = next.executionSignals()
               .switchToLatest()
               .deliverOn(SBModelSchedulers::main())
               .subscribe({
                   [loaded](const QVariant&) { loaded(); },
                   [loaded](const platform::foundation::Error&) { loaded(); },
                   {},
               });
  topUserView_->activityIndicatorView().startAnimating();
  next.execute();
}

void SBFeedIntroTopUsersController::didPressDoneButton() {
  if (auto* presenter = presentingViewController()) presenter->dismiss(true);
}

int SBFeedIntroTopUsersController::numberOfItems(ui::CollectionView&, int) {
  // The count is 0 until the first answer. The flag also keeps dataSource_ from being used while
  // it is still null, since the grid gets its data source before that object is created.
  return isFirstLoad_ ? 0 : static_cast<int>(dataSource_->numberOfItemsInSection(0));
}

std::shared_ptr<ui::CollectionViewCell> SBFeedIntroTopUsersController::cellForItem(ui::CollectionView& collectionView,
                                                                                   const ui::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell(SBFeedIntroTopUserCell::reuseIdentifier);
  auto* picture = &static_cast<SBFeedIntroTopUserCell&>(*cell).topUserImageView();
  // Entries of destroyed cells are dropped first, so the list does not grow as the grid replaces
  // cells.
  std::erase_if(pictures_, [](const auto& shown) { return shown.first.expired(); });
  auto known =
      std::find_if(pictures_.begin(), pictures_.end(), [&](const auto& shown) { return shown.first.lock() == cell; });
  // Only a cell not seen before gets a new loader; a reused cell goes on with its own, so two
  // loaders never compete for one image view.
  if (known == pictures_.end()) {
    pictures_.emplace_back(cell, std::make_unique<SBImageViewLoading>(*picture));
    known = std::prev(pictures_.end());
  }
  const auto row = dataSource_->itemAtIndexPath(indexPath).value<std::shared_ptr<SBBaseViewModel>>();
  const auto* user = dynamic_cast<const SBFeedUserRow*>(row.get());
  SBImageViewLoading::Options avatar;
  avatar.placeholder = sbImageNamed(QStringLiteral("Avatar19"), QStringLiteral("png"));
  avatar.failureImage = avatar.placeholder;
  known->second->loadImageAtURL(user ? user->profilePictureURL() : QUrl(), avatar);
  // With no user or no picture address the placeholder is set directly, so a reused cell does not
  // keep the previous artist's picture.
  if (!user || user->profilePictureURL().isEmpty()) picture->setImage(avatar.placeholder.uprightBitmap());
  return cell;
}

double SBFeedIntroTopUsersController::heightForHeader(ui::CollectionView&, int section) {
  return section == 0 ? SBFeedIntroTopUserHeaderView::height : 0;
}

std::shared_ptr<ui::View> SBFeedIntroTopUsersController::viewForHeader(ui::CollectionView&, int section) {
  return section == 0 ? std::make_shared<SBFeedIntroTopUserHeaderView>() : nullptr;
}
