/*
 * Runs a grid of post thumbnails and keeps its spinner, empty state and error message from
 * contradicting each other. loadView() builds the views, then viewDidLoad() connects the feed to
 * the grid through a data source and an adapter. From then on the adapter's loading state and
 * error messages decide which overlay is visible. The appear and disappear events are passed on to
 * the adapter, and press previews go to the preview manager.
 */
#include "SonbrixKit/feed/SBFeedCollectionViewController.h"

#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/EmptyStateView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

using namespace platform::ui;

// The constructor is private, which make_shared cannot reach. Going through here also guarantees
// the shared ownership that shared_from_this() in viewDidLoad() depends on.
std::shared_ptr<SBFeedCollectionViewController> SBFeedCollectionViewController::create(
    std::shared_ptr<SBFeedViewModel> viewModel) {
  return std::shared_ptr<SBFeedCollectionViewController>(new SBFeedCollectionViewController(std::move(viewModel)));
}

SBFeedCollectionViewController::SBFeedCollectionViewController(std::shared_ptr<SBFeedViewModel> viewModel)
    : viewModel_(std::move(viewModel)) {}

// Defined here because the header only forward-declares SBPreviewManager, and unique_ptr needs the
// complete type to delete it.
SBFeedCollectionViewController::~SBFeedCollectionViewController() = default;

void SBFeedCollectionViewController::loadView() {
  // Only a starting size; the autoresizing masks below adapt the subviews when the root view is
  // resized.
  const QRectF frame(QPointF(), Window::phoneSize);
  auto root = std::make_shared<View>(frame);
  root->setBackgroundColor(Qt::white);
  collectionView_ = std::make_shared<CollectionView>(frame);
  collectionView_->setBackgroundColor(Qt::white);
  collectionView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  activityIndicatorView_ = std::make_shared<ActivityIndicatorView>(QRectF(0, 0, 37, 37));
  activityIndicatorView_->setColor(Qt::gray);
  activityIndicatorView_->setHidesWhenStopped(true);
  activityIndicatorView_->setCenter(frame.center());
  // Margins flexible on all four sides keep the spinner centred at its fixed size.
  activityIndicatorView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin |
                                              FlexibleBottomMargin);
  errorMessageLabel_ = std::make_shared<Label>(QRectF(16, 0, frame.width() - 32, 80));
  errorMessageLabel_->setCenter(frame.center());
  errorMessageLabel_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin | FlexibleBottomMargin);
  errorMessageLabel_->setFont(mediumSBFeedFontWithSize(14));
  errorMessageLabel_->setTextColor(sbFeedGrayColor());
  errorMessageLabel_->setTextAlignment(TextAlignment::Center);
  errorMessageLabel_->setNumberOfLines(0);
  errorMessageLabel_->setHidden(true);
  emptyStateView_ = std::make_shared<EmptyStateView>(frame);
  emptyStateView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  // The empty state covers the whole grid, so it must let touches through to the collection view
  // beneath it.
  emptyStateView_->setUserInteractionEnabled(false);
  emptyStateView_->setHidden(true);
  // Later subviews lie on top: the grid is at the bottom, and the spinner and the error message
  // are above the empty state.
  root->addSubview(collectionView_);
  root->addSubview(emptyStateView_);
  root->addSubview(activityIndicatorView_);
  root->addSubview(errorMessageLabel_);
  setView(root);
}

void SBFeedCollectionViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  // The data source feeds the adapter, which needs the collection view, so this can run only after
  // loadView().
  auto dataSource = std::make_shared<SBAsyncDatasource>(viewModel_);
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      dataSource, SBAdapterCellClass::of<SBFeedCollectionViewCell>());
  // A tapped thumbnail opens its post in the feed it was listed in.
  configuration->viewModel = viewModel_;
  adapter_ = std::make_shared<SBCollectionViewAdapter>(configuration, collectionView_);
  adapter_->optimizeImage = true;
  adapter_->collectionAdapterDelegate = std::static_pointer_cast<SBFeedCollectionViewController>(shared_from_this());
  // The preview manager works on the same grid and adapter, so it is created after both.
  previewManager_ = std::make_unique<SBPreviewManager>(collectionView_, adapter_);
  collectionView_->setContentOffset({0, 0});
  adapter_->applyEmptyState(*emptyStateView_);
  // The observer reports changes, and the direct call after it applies the present state, so a
  // load already under way shows its spinner. The callbacks hold a plain `this`; loading_ and
  // errors_ are declared last and so are destroyed before the views and adapter those callbacks
  // use.
  loading_ = adapter_->observeLoadingItem([this](bool loading) { loadingChanged(loading); });
  loadingChanged(adapter_->loadingItem());
  // Messages are moved to the main thread because the handler changes views.
  errors_ =
      adapter_->errorMessages().deliverOn(SBModelSchedulers::main()).subscribeNext([this](const QVariant& message) {
        errorMessageLabel_->setText(message.toString());
        // Over posts already shown it would hide them; they stay instead.
        errorMessageLabel_->setHidden(message.toString().isEmpty() || adapter_->hasAvailableData());
        // The reason takes the empty state's place.
        if (!errorMessageLabel_->isHidden()) emptyStateView_->setHidden(true);
      });
  setTitle(viewModel_->title());
}

// A new load clears the previous outcome and leaves only the spinner over the grid.
void SBFeedCollectionViewController::loadingChanged(bool loading) {
  if (loading) {
    errorMessageLabel_->setHidden(true);
    emptyStateView_->setHidden(true);
    activityIndicatorView_->startAnimating();
    return;
  }
  activityIndicatorView_->stopAnimating();
  // The end of loading and the error message may arrive in either order. If the message came
  // first, its visible label keeps the empty state hidden here; if it comes later, its handler
  // hides the empty state again.
  emptyStateView_->setHidden(adapter_->hasAvailableData() || !errorMessageLabel_->isHidden());
}

void SBFeedCollectionViewController::viewDidAppear(bool animated) {
  SBBaseViewController::viewDidAppear(animated);
  adapter_->viewDidAppear();
}

void SBFeedCollectionViewController::viewDidDisappear(bool animated) {
  SBBaseViewController::viewDidDisappear(animated);
  adapter_->viewDidDisappear();
}

std::optional<platform::ui::ContextMenuConfiguration>
SBFeedCollectionViewController::sbCollectionViewAdapterDidRequestPreviewAtPoint(SBCollectionViewAdapter&,
                                                                                const QPointF& point) {
  return previewManager_->previewProviderAtLocation(point);
}
