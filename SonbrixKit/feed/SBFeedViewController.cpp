/*
 * Runs a feed of posts in a table, with an error banner over it and, on the main user's feed, a
 * radio button and a strip of suggested users. viewDidLoad builds the views and the adapter; the
 * first viewWillAppear then starts the load, or scrolls to the chosen post when there is a detail
 * view model. isFirstLoad_ guards this one-time work until viewDidAppear clears it. A post update
 * leaves an id and flags behind, which reloadUpdatedPost applies to the visible rows, at once on a
 * tablet and otherwise when the screen next appears.
 */
#include "SonbrixKit/feed/SBFeedViewController.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBDetailFeedViewModel.h"
#include "SonbrixKit/feed/SBFeedCellClasses.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBHookSlot.h"
#include "SonbrixKit/feed/SBJoinCollaborationCell.h"
#include "SonbrixKit/feed/SBPostPromoteViewModel.h"
#include "SonbrixKit/feed/SBSuggestedUsersHeader.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"

#include <typeinfo>

using platform::ui::View;

namespace {
constexpr double bannerHeight = 36;
constexpr double bannerFade = 0.33;
constexpr double suggestedUsersHeight = 122;

std::shared_ptr<SBBaseViewModel> itemViewModel(const QVariant& item) {
  return item.value<std::shared_ptr<SBBaseViewModel>>();
}

// Only plain post rows take part in autoplay and in refreshes, not their subclasses.
std::shared_ptr<SBFeedPostViewModel> exactlyPost(const QVariant& item) {
  const auto viewModel = itemViewModel(item);
  if (!viewModel) return nullptr;
  const SBBaseViewModel& model = *viewModel;
  // typeid of a reference to a polymorphic object gives the object's own type, where a
  // dynamic_cast would accept a subclass too. The exact match is also what makes the static cast
  // below valid.
  if (typeid(model) != typeid(SBFeedPostViewModel)) return nullptr;
  return std::static_pointer_cast<SBFeedPostViewModel>(viewModel);
}

// One slot serves every feed screen; it is created at first use.
SBHookSlot<SBFeedViewController::SignInPresenter>& signInPresenterSlot() {
  static SBHookSlot<SBFeedViewController::SignInPresenter> slot;
  return slot;
}
}  // namespace

std::shared_ptr<SBFeedViewController> SBFeedViewController::create(std::shared_ptr<SBFeedViewModel> viewModel) {
  // Made in a statement of its own, before `viewModel` is moved from. Inside the constructor call
  // the order of the arguments is not fixed, and the move could come first.
  auto datasource = std::make_shared<SBAsyncDatasource>(viewModel);
  return std::shared_ptr<SBFeedViewController>(
      new SBFeedViewController(std::move(viewModel), std::move(datasource), nullptr));
}

// The same object is passed as the feed's view model and as the detail, and its own data source
// supplies the rows. A non-null detail_ is what later marks this mode.
std::shared_ptr<SBFeedViewController> SBFeedViewController::createWithDetail(
    std::shared_ptr<SBDetailFeedViewModel> detail) {
  auto datasource = detail->datasource();
  return std::shared_ptr<SBFeedViewController>(new SBFeedViewController(detail, std::move(datasource), detail));
}

SBFeedViewController::SBFeedViewController(std::shared_ptr<SBFeedViewModel> viewModel,
                                           std::shared_ptr<SBDataSource> datasource,
                                           std::shared_ptr<SBDetailFeedViewModel> detail)
    : viewModel_(std::move(viewModel)), datasource_(std::move(datasource)), detail_(std::move(detail)) {}

void SBFeedViewController::viewDidLoad() {
  setTitle(viewModel_->title());
  view().setBackgroundColor(QColor(210, 214, 220));
  tableView_ = std::make_shared<platform::ui::TableView>(view().bounds());
  tableView_->setAutoresizingMask(platform::ui::FlexibleWidth | platform::ui::FlexibleHeight);
  tableView_->setBackgroundColor(QColor(210, 214, 220));
  view().addSubview(tableView_);
  auto configuration = std::make_shared<SBAdapterConfiguration>(
      datasource_, std::static_pointer_cast<SBAdapterConfigurationDelegate>(self()));
  adapter_ = std::make_shared<SBTableViewAdapter>(configuration, tableView_);
  previewManager_ = std::make_unique<SBPreviewManager>(tableView_, adapter_);
  // The banner subscribes to the adapter's error messages, so the adapter must exist by now. Being
  // added after the table, it also lies above it.
  buildErrorBanner();
  buildSaveOverlay();
  if (isFirstLoad_ && isMainUserFeed_ && !SBModelServices::settings(*viewModel_->model()).hideMusicOptions()) {
    buildRadioButton();
    buildSuggestedUsersHeader();
  }
  // Comes after the radio button: both set the left bar item, and the one set last stays.
  if (const auto cancel = viewModel_->cancelCommand()) buildCloseButton(*cancel);
  if (isFirstLoad_) {
    const std::weak_ptr<SBFeedViewController> weak = weakSelf();
    // Observed from loading on, not just while visible, so an edit made on a screen covering this
    // one is noticed too. The weak capture keeps the observer from holding the screen alive.
    postUpdatedObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        feedPostUpdatedNotification, nullptr, nullptr, [weak](const auto& notification) {
          if (const auto self = weak.lock()) self->postUpdated(notification);
        });
  }
}

void SBFeedViewController::installSignInPresenter(SignInPresenter presenter) {
  signInPresenterSlot().install(std::move(presenter));
}

void SBFeedViewController::buildRadioButton() {
  if (!SBModelServices::settings(*viewModel_->model()).displayStreaming()) return;
  auto radio = platform::ui::BarButtonItem::withImage(sb_PNGImageNamed(QStringLiteral("RadioDisplay")).bitmap(),
                                                      platform::ui::BarButtonItem::Style::Plain,
                                                      [weak = weakSelf()](platform::ui::BarButtonItem&) {
                                                        if (const auto self = weak.lock()) self->handleRadioDisplay();
                                                      });
  radio->setAccessibilityLabel(SBCoreKitConstants::localizedString(QStringLiteral("Radio")));
  navigationItem().setLeftBarButtonItem(std::move(radio));
}

// A feed shown on its own closes with the view model's cancel, in place of the radio.
void SBFeedViewController::buildCloseButton(const platform::reactive::Command& cancel) {
  // The command is copied into the action, which outlives the local in viewDidLoad that the
  // reference points to.
  auto close = platform::ui::BarButtonItem::withImage(
      sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap(),
      platform::ui::BarButtonItem::Style::Plain, [cancel](platform::ui::BarButtonItem&) { cancel.execute(); });
  close->setAccessibilityLabel(SBCoreKitConstants::localizedString(QStringLiteral("Close")));
  navigationItem().setLeftBarButtonItem(std::move(close));
}

// A user who is not registered is sent to sign in, and neither the event nor the notification goes
// out. If no presenter is installed or there is no authentication, the tap does nothing.
void SBFeedViewController::handleRadioDisplay() {
  const auto& model = *viewModel_->model();
  if (!SBModelServices::userIsRegistered(model)) {
    const auto presenter = signInPresenterSlot().get();
    const auto authentication = SBModelFactory(model.sessionModel()).authentication();
    if (presenter && authentication) presenter(authentication, viewModel_->viewManager());
    return;
  }
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Displayed Radio"),
                           QVariantMap{{QStringLiteral("Container"), QStringLiteral("FeedView")}});
  platform::foundation::NotificationCenter::defaultCenter().post(displayPlayRadioNotification, this);
}

// The strip takes its 122 points of height before its users are known, with the title hidden until
// some arrive. When `make` returns null the table simply has no header, and later loads return
// early.
void SBFeedViewController::buildSuggestedUsersHeader() {
  tableSuggestedHeaderView_ =
      SBSuggestedUsersHeader::make(viewModel_->model()->sessionModel(), viewModel_->viewManager());
  if (!tableSuggestedHeaderView_) return;
  tableSuggestedHeaderView_->setTitleHidden(true);
  const auto strip = tableSuggestedHeaderView_->view();
  strip->setFrame(QRectF(0, 0, view().bounds().width(), suggestedUsersHeight));
  tableView_->setTableHeaderView(strip);
}

// Called at the first appearance and again at each refresh. A strip is dropped when nobody is
// signed in, when the load fails and when it brings no users.
void SBFeedViewController::loadSuggestedUsersHeader() {
  if (!tableSuggestedHeaderView_) return;
  if (SBModelServices::signedInUserId(*viewModel_->model()).isEmpty()) {
    removeSuggestedUsersHeader();
    return;
  }
  const std::weak_ptr<SBFeedViewController> weak = weakSelf();
  const auto removeStrip = [weak] {
    if (const auto self = weak.lock()) self->removeSuggestedUsersHeader();
  };
  suggestedUsersLoad_ = tableSuggestedHeaderView_->next()
                            .deliverOn(SBModelSchedulers::main())
                            .subscribe({
                                [weak, removeStrip](const QVariant& users) {
                                  const auto self = weak.lock();
                                  // The strip may have been removed while the load was under way,
                                  // so it is tested again before use.
                                  if (!self || !self->tableSuggestedHeaderView_) return;
                                  if (users.toList().isEmpty()) {
                                    removeStrip();
                                    return;
                                  }
                                  self->tableSuggestedHeaderView_->reloadData();
                                  self->tableSuggestedHeaderView_->setTitleHidden(false);
                                },
                                [removeStrip](const platform::foundation::Error&) { removeStrip(); },
                                {},
                            });
}

void SBFeedViewController::removeSuggestedUsersHeader() {
  tableView_->setTableHeaderView(nullptr);
  // The empty pointer is what the loads test, so a removed strip stays away on later refreshes
  // until buildSuggestedUsersHeader makes a new one.
  tableSuggestedHeaderView_.reset();
}

void SBFeedViewController::buildErrorBanner() {
  errorMessageContainer_ = std::make_shared<View>(QRectF(0, 0, view().bounds().width(), bannerHeight));
  errorMessageContainer_->setAutoresizingMask(platform::ui::FlexibleWidth);
  errorMessageContainer_->setBackgroundColor(sbFeedRedColor());
  // The banner starts both transparent and hidden: the alpha is what the fades animate, and the
  // hidden flag tells showErrorMessage whether there is a banner to fade out.
  errorMessageContainer_->setAlpha(0);
  errorMessageContainer_->setHidden(true);
  // In a view 320 wide the label runs from 10 to 276 and the dismiss button from 280 to 320, which
  // leaves a gap of 4 between them.
  errorMessageLabel_ = std::make_shared<platform::ui::Label>(errorMessageContainer_->bounds().adjusted(10, 0, -44, 0));
  errorMessageLabel_->setFont(mediumSBFeedFontWithSize(13));
  errorMessageLabel_->setTextColor(Qt::white);
  auto dismiss = std::make_shared<platform::ui::Button>();
  dismiss->setFrame(QRectF(errorMessageContainer_->bounds().width() - 40, 0, 40, bannerHeight));
  dismiss->setTitle(QStringLiteral("\u00d7"));
  dismiss->setTitleColor(Qt::white);
  // Dismissing only fades the banner. The hidden flag stays off until an empty message passes
  // through showErrorMessage.
  dismiss->addAction(platform::ui::TouchUpInside,
                     [this](auto&) { View::animate(0.4, [this] { errorMessageContainer_->setAlpha(0); }); });
  errorMessageContainer_->addSubview(errorMessageLabel_);
  errorMessageContainer_->addSubview(dismiss);
  view().addSubview(errorMessageContainer_);
  errorBinding_ =
      adapter_->errorMessages().deliverOn(SBModelSchedulers::main()).subscribeNext([this](const QVariant& message) {
        showErrorMessage(message.toString());
      });
}

// A text shows the banner and an empty message takes it away. Unhiding comes before the fade in,
// since a hidden view would not show the animation; a banner already hidden just has its alpha
// reset, without animating.
void SBFeedViewController::showErrorMessage(const QString& message) {
  if (!message.isEmpty()) {
    errorMessageLabel_->setText(message);
    errorMessageContainer_->setHidden(false);
    View::animate(bannerFade, [this] { errorMessageContainer_->setAlpha(1); });
    return;
  }
  if (errorMessageContainer_->isHidden()) {
    errorMessageContainer_->setAlpha(0);
    return;
  }
  // Hiding waits for the end of the fade, as it would otherwise make the banner vanish at once.
  View::animate(
      bannerFade, [this] { errorMessageContainer_->setAlpha(0); },
      [weak = weakSelf()](bool) {
        if (const auto self = weak.lock()) self->errorMessageContainer_->setHidden(true);
      });
}

void SBFeedViewController::viewWillAppear(bool) {
  if (isFirstLoad_) {
    if (detail_) {
      // A detail feed goes straight to its chosen post, and load is not called here.
      adapter_->scrollTo(QVariant::fromValue(detail_->detailViewModel()));
    } else {
      // Set before load, so that the callbacks of the first load reach this screen.
      adapter_->tableAdapterDelegate = std::static_pointer_cast<SBTableViewAdapterDelegate>(self());
      adapter_->load();
    }
    loadSuggestedUsersHeader();
  }
  const std::weak_ptr<SBFeedViewController> weak = weakSelf();
  // Held from here until viewWillDisappear, so a request to save is answered only by a feed that
  // is on screen or about to be.
  saveObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBPostPromoteViewModel::saveToPhotoLibraryNotification, nullptr, nullptr, [weak](const auto& notification) {
        if (const auto self = weak.lock()) self->saveRequested(notification);
      });
}

void SBFeedViewController::viewDidAppear(bool) {
  // The chosen post is checked for autoplay once the screen has appeared, and only the first time,
  // so this must precede the clearing of isFirstLoad_. A missing cell, or one of another type, is
  // passed over.
  if (isFirstLoad_ && detail_) {
    if (auto* cell = dynamic_cast<SBFeedPostTableViewCell*>(
            adapter_->cellForModelToDisplay(QVariant::fromValue(detail_->detailViewModel())))) {
      cell->checkShouldAutoPlay();
    }
  }
  isFirstLoad_ = false;
  adapter_->viewDidAppear();
  // An id still set here came from an update posted while the screen was away.
  if (!postUpdateID_.isEmpty()) reloadUpdatedPost();
}

// An id pending from before the screen leaves is dropped. An update posted after this point sets
// it anew and waits for viewDidAppear.
void SBFeedViewController::viewWillDisappear(bool) {
  saveObservation_.reset();
  postUpdateID_.clear();
  newCaptionString_ = false;
}

void SBFeedViewController::viewDidDisappear(bool) { adapter_->viewDidDisappear(); }

// Unlike exactlyPost, the cast accepts subclasses, so these share the post cell. Other items are
// looked up in SBFeedCellClasses, and one it gives no class for falls back to the join cell.
SBAdapterCellClass SBFeedViewController::adapterCellClassForViewModel(const QVariant& item) {
  if (std::dynamic_pointer_cast<SBFeedPostViewModel>(itemViewModel(item))) {
    return SBAdapterCellClass::of<SBFeedPostTableViewCell>();
  }
  return SBFeedCellClasses::otherRow(item).value_or(SBAdapterCellClass::of<SBJoinCollaborationCell>());
}

QVariantList SBFeedViewController::visibleItems() const {
  QVariantList items;
  for (const auto& indexPath : adapter_->visibleIndexPaths()) items << datasource_->itemAtIndexPath(indexPath);
  return items;
}

// An item whose cell is missing or of another type is skipped. The cell is lent for the length of
// the call, so `each` should not keep it.
template <typename Each>
void SBFeedViewController::forEachVisiblePostCell(Each each) const {
  for (const QVariant& item : visibleItems()) {
    if (auto* cell = dynamic_cast<SBFeedPostTableViewCell*>(adapter_->cellForModelToDisplay(item))) each(*cell);
  }
}

void SBFeedViewController::sbTableViewAdapterDidFinishLoad(SBTableViewAdapter&) {
  // The page's rows are on screen only once the table has laid them out.
  tableView_->layoutIfNeeded();
  for (const auto& indexPath : adapter_->visibleIndexPaths()) {
    const QVariant item = datasource_->itemAtIndexPath(indexPath);
    // Looks for the first visible plain post that heads its section. With rows 3 of section 0, 0
    // of section 1 and 0 of section 2 visible in that order, the first is passed over, the post in
    // section 1 is checked, and section 2 is not reached.
    if (!exactlyPost(item) || indexPath.row != 0) continue;
    if (auto* cell = dynamic_cast<SBFeedPostTableViewCell*>(adapter_->cellForModelToDisplay(item))) {
      cell->checkShouldAutoPlay();
    }
    return;
  }
}

// The strip is not part of the adapter's rows, so a refresh has to reload it separately.
void SBFeedViewController::sbTableViewAdapterDidRequestRefresh(SBTableViewAdapter&) { loadSuggestedUsersHeader(); }

// Pairs with sbTableViewAdapterWillBeginScrolling: the visible cells start their campaign check
// when the list comes to rest and stop it when it moves again.
void SBFeedViewController::sbTableViewAdapterDidFinishScrolling(SBTableViewAdapter&) {
  forEachVisiblePostCell([](SBFeedPostTableViewCell& cell) { cell.checkShouldHighlightCampaign(); });
}

void SBFeedViewController::sbTableViewAdapterWillBeginScrolling(SBTableViewAdapter&) {
  forEachVisiblePostCell([](SBFeedPostTableViewCell& cell) { cell.stopCheckShouldHighlightCampaign(); });
}

std::optional<platform::ui::ContextMenuConfiguration> SBFeedViewController::sbTableViewAdapterDidRequestPreviewAtPoint(
    SBTableViewAdapter&, const QPointF& point) {
  return previewManager_->previewProviderAtLocation(point);
}

// The flags depend on whether a key is present, whatever its value. Each notification overwrites
// the id before it, so only the latest updated post is remembered.
void SBFeedViewController::postUpdated(const platform::foundation::Notification& notification) {
  postUpdateID_ = notification.userInfo.value(SBFeedPostModel::feedPostIdKey).toString();
  newCaptionString_ = notification.userInfo.contains(feedPostNewCaptionKey);
  newMusicUpdated_ = notification.userInfo.contains(feedPostNewMusicKey);
  // A tablet shows the list beside the editor, so the row is refreshed at once.
  if (platform::ui::DeviceScreen::main().padIdiom && (newCaptionString_ || newMusicUpdated_)) reloadUpdatedPost();
}

void SBFeedViewController::reloadUpdatedPost() {
  QVariant last;
  for (const QVariant& item : visibleItems()) {
    const auto post = exactlyPost(item);
    // Only visible rows are searched. Rows scrolled out of view, subclasses of the post view model
    // and posts with another id are left alone.
    if (!post || post->postModel()->mediaPost()->id != postUpdateID_) continue;
    if (newCaptionString_) post->reloadCommentsModel();
    if (newMusicUpdated_) post->updateTaggedMusic();
    last = item;
  }
  // The view models are updated first, so the reloaded cell draws the new caption or music. With
  // no matching row `last` stays invalid and no cell is reloaded.
  if (last.isValid()) adapter_->reloadCellForModel(last);
  // Cleared whether or not a row matched, so an update already applied on a tablet is not repeated
  // by viewDidAppear.
  postUpdateID_.clear();
  newCaptionString_ = false;
}
