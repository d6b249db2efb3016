/*
 * Shows a user's profile as a header over a two-column grid of posts, with a loading notice, a
 * sign-in prompt, and actions to block or report the user. loadView creates the views that
 * viewDidLoad then ties to the view model through an adapter and signal subscriptions delivered on
 * the main scheduler. The header's height follows from the view model and decides where the
 * loading notice sits, so it is worked out again when the profile arrives or loading changes.
 * isMainProfilePage_ must be set before the view loads, because the bar buttons are chosen then.
 */
#include "SonbrixKit/people/SBUserProfileViewController.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/people/SBProfileInfoHeaderView.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileText.h"
#include "SonbrixKit/people/SBProfileUserPostThumbCell.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedPopTip.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBNotificationBarView.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/Window.h"

using namespace platform::ui;

namespace {
const QColor pageGrey(210, 214, 220);
constexpr double tipWidth = 200;

// Wraps the action so that callers need not take the button argument. An empty label leaves the
// accessibility label unset.
std::shared_ptr<BarButtonItem> barButton(const QImage& image, const QString& label, std::function<void()> action) {
  auto item = BarButtonItem::withImage(image, BarButtonItem::Style::Plain,
                                       [action = std::move(action)](BarButtonItem&) { action(); });
  if (!label.isEmpty()) item->setAccessibilityLabel(label);
  return item;
}
}  // namespace

// The page must be owned by a shared_ptr, since viewDidLoad and the action handlers call
// shared_from_this().
std::shared_ptr<SBUserProfileViewController> SBUserProfileViewController::create(
    std::shared_ptr<SBProfileViewModel> viewModel) {
  return std::shared_ptr<SBUserProfileViewController>(new SBUserProfileViewController(std::move(viewModel)));
}

SBUserProfileViewController::SBUserProfileViewController(std::shared_ptr<SBProfileViewModel> viewModel)
    : viewModel_(std::move(viewModel)) {}

// Defined here, where SBPreviewManager is a complete type that its unique_ptr can delete.
SBUserProfileViewController::~SBUserProfileViewController() = default;

std::shared_ptr<SBBaseViewModel> SBUserProfileViewController::shownViewModel() const { return viewModel_; }

void SBUserProfileViewController::loadView() {
  const QRectF frame(QPointF(), Window::phoneSize);
  auto root = std::make_shared<View>(frame);
  root->setBackgroundColor(pageGrey);
  CollectionViewFlowLayout layout;
  layout.minimumInteritemSpacing = 4;
  layout.minimumLineSpacing = 4;
  layout.sectionInset = QMarginsF(4, 4, 4, 4);
  collectionView_ = std::make_shared<CollectionView>(frame, layout);
  collectionView_->setBackgroundColor(pageGrey);
  collectionView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  notificationBarView_ = std::make_shared<SBNotificationBarView>();
  notificationBarView_->setShownFrame({0, 0, frame.width(), SBNotificationBarView::height});
  notificationBarView_->setAutoresizingMask(FlexibleWidth);
  // Later subviews lie above earlier ones, so the notification bar comes last and covers both the
  // posts and the loading notice.
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{collectionView_, loadingNotice_.activityIndicatorView(),
                                                    loadingNotice_.infoItemLabel(), notificationBarView_}) {
    root->addSubview(view);
  }
  setView(root);
}

void SBUserProfileViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(viewModel_->title());
  const auto self = std::static_pointer_cast<SBUserProfileViewController>(shared_from_this());

  auto dataSource = std::make_shared<SBAsyncDatasource>(viewModel_);
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      dataSource, SBAdapterCellClass::of<SBProfileUserPostThumbCell>());
  // The header is fed by the page's own view model. It is stored as a base class pointer because a
  // QVariant keeps the exact type it is given, and a reader asking for another pointer type would
  // not find it.
  configuration->headers = {QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_))};
  configuration->headerClass = SBAdapterCellClass::of<SBProfileInfoHeaderView>();
  configuration->numberOfItemsPerRow = 2;
  configuration->viewModel = viewModel_;
  adapter_ = std::make_shared<SBCollectionViewAdapter>(configuration, collectionView_);
  adapter_->adapterDelegate = self;
  adapter_->collectionAdapterDelegate = self;

  const auto main = SBModelSchedulers::main();
  // The page keeps its subscriptions in bindings_, so a strong pointer in their handlers would
  // form a cycle and keep the page alive. Each handler locks the weak pointer and does nothing
  // once the page is gone.
  const std::weak_ptr<SBUserProfileViewController> weak = self;
  bindings_.emplace_back(dataSource->errors().deliverOn(main).subscribeNext([weak](const QVariant&) {
    if (const auto page = weak.lock()) page->showLoadError();
  }));

  // Added after the views of loadView, so it covers the whole page while it is visible. The signal
  // below hides it when the profile page should show.
  signInView_ = SBLoginPromptView::create(self);
  signInView_->setFrame(view().bounds());
  signInView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  view().addSubview(signInView_);
  bindings_.emplace_back(
      viewModel_->shouldShowProfilePageSignal().deliverOn(main).subscribeNext([weak](const QVariant& shown) {
        if (const auto page = weak.lock()) page->signInView_->setHidden(shown.toBool());
      }));

  // The header's prompts are its own to click as soon as the profile is there, before the first posts.
  bindings_.emplace_back(
      platform::reactive::Signal::merge({viewModel_->fetchedProfileSignal(), viewModel_->profileSignal()})
          .deliverOn(main)
          .subscribeNext([weak](const QVariant&) {
            if (const auto page = weak.lock()) page->sizeHeaderToProfile();
          }));
  loading_ = adapter_->observeLoadingItem([this](bool loading) { loadingChanged(loading); });
  // Applies the present state by hand, so the notice and the header height are right without
  // waiting for the next change. The adapter must exist by now, as loadingChanged asks it for
  // available data.
  loadingChanged(adapter_->loadingItem());
  buildBarButtons();
  // Comes last because it needs both the collection view and the finished adapter.
  previewManager_ = std::make_unique<SBPreviewManager>(collectionView_, adapter_);
}

// The order matters, as a later button takes the place of an earlier one on the same side. On the
// main page with streaming on, Radio replaces Close at the left; on another user's page, More
// Options replaces the settings button at the right.
void SBUserProfileViewController::buildBarButtons() {
  const std::weak_ptr<SBUserProfileViewController> weak =
      std::static_pointer_cast<SBUserProfileViewController>(shared_from_this());
  if (const auto cancel = viewModel_->cancelCommand()) {
    navigationItem().setLeftBarButtonItem(
        barButton(sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap(),
                  sbProfileText("Close"), [cancel = *cancel] { cancel.execute(); }));
  }
  if (const auto& information = viewModel_->informationCommand()) {
    navigationItem().setRightBarButtonItem(
        barButton(sbImageNamed(QStringLiteral("MenuSettings"), QStringLiteral("png")).uprightBitmap(), {},
                  [command = *information] { command.execute(); }));
  }
  if (isMainProfilePage_) {
    if (SBModelServices::settings(*viewModel_->profileModel()).displayStreaming()) {
      navigationItem().setLeftBarButtonItem(
          barButton(sb_ImageNamed(QStringLiteral("RadioDisplay.png")).uprightBitmap(), sbProfileText("Radio"), [weak] {
            if (const auto page = weak.lock()) page->handleRadioDisplay();
          }));
    }
    return;
  }
  const auto& session = viewModel_->profileModel()->session();
  const QString profileId = viewModel_->profileModel()->userModel()->profileId();
  // Users get no block or report menu on their own profile. Without a session there is nothing to
  // compare with, and the menu is offered.
  if (session && session->userAnalyticsSonbrixID() == profileId) return;
  navigationItem().setRightBarButtonItem(
      barButton(sbImageNamed(QStringLiteral("ProfileMoreOptions"), QStringLiteral("png")).uprightBitmap(),
                sbProfileText("More Options"), [weak] {
                  if (const auto page = weak.lock()) page->didSelectProfileMoreOptions();
                }));
}

// The height is computed first because placing the notice depends on it. The adapter's available
// data is passed along so that the notice can tell an empty page from one that already has posts.
void SBUserProfileViewController::loadingChanged(bool loading) {
  totalHeaderHeight_ = SBProfileInfoHeaderView::profileHeightInFrame(view().frame(), *viewModel_);
  placeLoadingNotice();
  loadingNotice_.loadingChanged(loading, adapter_->hasAvailableData());
  if (!loading) showPlaylistTipOnce();
}

void SBUserProfileViewController::sizeHeaderToProfile() {
  totalHeaderHeight_ = SBProfileInfoHeaderView::profileHeightInFrame(view().frame(), *viewModel_);
  placeLoadingNotice();
  // The header's size is asked for again only after the layout is invalidated; otherwise it would
  // keep the height from before the profile arrived.
  collectionView_->invalidateLayout();
}

// Under the header, which moves with the posts.
void SBUserProfileViewController::placeLoadingNotice() {
  // With a header of 300 points scrolled up by 120, the notice is placed at 180.
  loadingNotice_.placeBelow(totalHeaderHeight_ - collectionView_->contentOffset().y(), 0, view().bounds().width());
}

// Runs each time loading ends, so the setting is written before the tip is built and later calls
// return at the first check. The main page and users without streaming get no tip and leave the
// setting untouched.
void SBUserProfileViewController::showPlaylistTipOnce() {
  SBSettings& settings = SBModelServices::settings(*viewModel_->profileModel());
  if (settings.didShowStreamPlaylistViewOnboard() || isMainProfilePage_ || !settings.displayStreaming()) return;
  settings.setDidShowStreamPlaylistViewOnboard(true);
  // Forces the pending layout, so that the header exists and its button has a real frame to point
  // at.
  collectionView_->layoutIfNeeded();
  auto* header = dynamic_cast<SBProfileInfoHeaderView*>(collectionView_->headerForSection(0));
  if (!header) return;
  const QRectF button = header->listenButton().frame();
  // The button's frame is relative to its superview, so it is converted to the collection view
  // that shows the tip. The shifted point becomes the top left corner of a 20 by 20 target: a
  // button centred at (200, 100) gives a target from (188, 90) to (208, 110).
  const QPointF centre =
      header->listenButton().superview()->convertRect(button, collectionView_.get()).center() - QPointF(12, 10);
  showTipWithMessage(sbProfileText("Playlist"), QRectF(centre, QSizeF(20, 20)));
}

void SBUserProfileViewController::showTipWithMessage(const QString& message, const QRectF& rect) {
  // A set popTip_ means that a tip is up, and a second one is not stacked on it. The dismiss
  // handler clears the pointer and so allows the next tip.
  if (popTip_) return;
  popTip_ = sbFeedPopTip();
  popTip_->setDismissHandler([this] { popTip_.reset(); });
  popTip_->show(message, PopTipView::Direction::Up, tipWidth, *collectionView_, rect);
}

void SBUserProfileViewController::hideTip() {
  if (!popTip_) return;
  // Moving the tip out empties popTip_ at once, while the local pointer keeps the tip alive until
  // hide() returns. The handler is removed first, as there is nothing left for it to reset.
  const auto tip = std::move(popTip_);
  tip->setDismissHandler({});
  tip->hide();
}

void SBUserProfileViewController::showLoadError() {
  // While the sign-in prompt takes the place of the profile, a failed load is not reported.
  if (!viewModel_->shouldShowProfilePage()) return;
  presentAlert(sbProfileText("There was an error loading this profile, please try again later"),
               sbProfileText("Vocalyne"));
  loadingNotice_.activityIndicatorView()->stopAnimating();
}

void SBUserProfileViewController::presentAlert(const QString& message, const QString& title) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbProfileText("OK"), AlertAction::Style::Cancel));
  present(alert, true);
}

void SBUserProfileViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // This method runs again whenever the page comes back, so the flag keeps the observer from being
  // added twice. Only the main page listens for profile updates.
  if (!isFirstLoad_) return;
  isFirstLoad_ = false;
  if (!isMainProfilePage_) return;
  profileUpdates_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      profileUpdateNotification, nullptr, nullptr,
      [weak = weak_from_this()](const platform::foundation::Notification&) {
        if (const auto page = std::static_pointer_cast<SBUserProfileViewController>(weak.lock()))
          page->didSelectProfileUpdate();
      });
}

void SBUserProfileViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // The prompt was sized in viewDidLoad, when the view might not have had its final bounds.
  signInView_->setFrame(view().bounds());
  adapter_->viewDidAppear();
}

void SBUserProfileViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  hideTip();
  adapter_->viewDidDisappear();
}

void SBUserProfileViewController::adapterDidScroll(SBBaseAdapter&) {
  // The tip points at a fixed spot and would stay behind when the header moves, so any scrolling
  // dismisses it. The loading notice is moved along instead.
  hideTip();
  placeLoadingNotice();
}

std::optional<ContextMenuConfiguration> SBUserProfileViewController::sbCollectionViewAdapterDidRequestPreviewAtPoint(
    SBCollectionViewAdapter&, const QPointF& point) {
  // Needs the manager made at the end of viewDidLoad.
  return previewManager_->previewProviderAtLocation(point);
}

void SBUserProfileViewController::loginButtonPressed(Button&) { viewModel_->signInPressed(); }

void SBUserProfileViewController::didSelectProfileUpdate() {
  loadingChanged(true);
  const std::weak_ptr<SBUserProfileViewController> weak =
      std::static_pointer_cast<SBUserProfileViewController>(shared_from_this());
  // Serves both the error and the completion of the refresh, so a failed refresh also ends the
  // loading state. The values sent on the way are ignored, and the reload afterwards lets the
  // header and posts show the refreshed model.
  const auto finished = [weak] {
    if (const auto page = weak.lock()) {
      page->loadingChanged(false);
      page->collectionView_->reloadData();
    }
  };
  bindings_.emplace_back(
      viewModel_->fullProfileRefresh()
          .deliverOn(SBModelSchedulers::main())
          .subscribe({{}, [finished](const platform::foundation::Error&) { finished(); }, finished}));
}

void SBUserProfileViewController::didSelectProfileMoreOptions() {
  const std::weak_ptr<SBUserProfileViewController> weak =
      std::static_pointer_cast<SBUserProfileViewController>(shared_from_this());
  const bool blocked = viewModel_->profileModel()->userModel()->isBlocked();
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  // This entry only opens the confirmation; nothing is blocked until the user answers YES there.
  sheet->addAction(AlertAction::make(sbProfileText(blocked ? "Unblock User" : "Block User"),
                                     AlertAction::Style::Destructive, [weak](AlertAction&) {
                                       if (const auto page = weak.lock()) page->showBlockUserAlertView();
                                     }));
  sheet->addAction(AlertAction::make(sbProfileText("Report issue"), AlertAction::Style::Default, [weak](AlertAction&) {
    if (const auto page = weak.lock()) page->viewModel_->showReportUser();
  }));
  sheet->addAction(AlertAction::make(sbProfileText("Cancel"), AlertAction::Style::Cancel));
  present(sheet, true);
}

void SBUserProfileViewController::showBlockUserAlertView() {
  const std::weak_ptr<SBUserProfileViewController> weak =
      std::static_pointer_cast<SBUserProfileViewController>(shared_from_this());
  // The state is read again here, so the question fits the user's state at the time it is asked.
  const bool blocked = viewModel_->userViewModel()->isBlocked();
  auto alert = AlertController::make({},
                                     sbProfileText(blocked ? "Are you sure you want to unblock this user?"
                                                           : "Are you sure you want to block this user?"),
                                     AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbProfileText("YES"), AlertAction::Style::Destructive, [weak](AlertAction&) {
    if (const auto page = weak.lock()) page->handleBlockUser();
  }));
  alert->addAction(AlertAction::make(sbProfileText("Cancel"), AlertAction::Style::Cancel));
  present(alert, true);
}

// The request is sent from the bar's completion, after the bar has slid in. If the bar is already
// up, showNotificationBarWithMessage drops the completion, so a second confirmation at that time
// sends no second request.
void SBUserProfileViewController::handleBlockUser() {
  const std::weak_ptr<SBUserProfileViewController> weak =
      std::static_pointer_cast<SBUserProfileViewController>(shared_from_this());
  const bool blocked = viewModel_->userViewModel()->isBlocked();
  showNotificationBarWithMessage(sbProfileText(blocked ? "Unblocking user..." : "Blocking user..."), true, [weak] {
    const auto page = weak.lock();
    if (!page) return;
    page->bindings_.emplace_back(
        page->viewModel_->blockUser()
            .deliverOn(SBModelSchedulers::main())
            .subscribe({[weak](const QVariant& nowBlocked) {
                          if (const auto shown = weak.lock()) {
                            shown->presentAlert(sbProfileText(nowBlocked.toBool() ? "User blocked" : "User unblocked"));
                            shown->hideNotificationBarViewCompletion();
                          }
                        },
                        [weak](const platform::foundation::Error&) {
                          if (const auto shown = weak.lock()) shown->hideNotificationBarViewCompletion();
                        },
                        {}}));
  });
}

void SBUserProfileViewController::showNotificationBarWithMessage(const QString& message, bool spinAnimation,
                                                                 std::function<void()> completion) {
  // Only a bar that slides in reports its arrival here.
  notificationBarView_->show(message, spinAnimation, notificationBarView_->isShown() ? nullptr : std::move(completion));
}

void SBUserProfileViewController::hideNotificationBarViewCompletion(std::function<void()> completion) {
  notificationBarView_->hide(std::move(completion));
}

void SBUserProfileViewController::handleRadioDisplay() {
  const auto& session = viewModel_->profileModel()->session();
  // The radio needs a registered user; with no session, or one that is not registered, the tap
  // leads to signing in and no event is tracked.
  if (!session || !session->userIsRegisterd()) {
    viewModel_->signInPressed();
    return;
  }
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Displayed Radio"),
                           QVariantMap{{QStringLiteral("Container"), QStringLiteral("MainProfile")}});
  // The page does not open the radio itself but posts the request, with itself as the sender, for
  // an observer to act on.
  platform::foundation::NotificationCenter::defaultCenter().post(SBFeedViewController::displayPlayRadioNotification,
                                                                 this);
}
