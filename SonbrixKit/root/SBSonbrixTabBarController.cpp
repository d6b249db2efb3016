/*
 * Runs the tab bar of the social section and decides how screens are shown over it. `create` wires
 * the radio player, the display requests, the five tabs and the activity picture in that order,
 * and hands out a root that is already owned by a shared pointer. Taps pass through the delegate
 * methods, which record the picked tab and count it, while calls from code go through
 * `selectAndTrack`. Modal screens are built as a stack with its own view manager and handed to
 * `handleSessionDelegateController`, which relies on `closePresented` to clear the way first.
 * Callbacks that may run later hold the root weakly when it owns them, and strongly when a
 * dismissal has to finish.
 */
#include "SonbrixKit/root/SBSonbrixTabBarController.h"

#include "SonbrixKit/account/SBUserCollaborationSettingsViewModel.h"
#include "SonbrixKit/activity/SBActivitiyViewController.h"
#include "SonbrixKit/activity/SBActivityTabViewModel.h"
#include "SonbrixKit/activity/SBCollabViewController.h"
#include "SonbrixKit/comments/SBFeedPostEditController.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/session/SBApplicationConfiguration.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/discover/SBFeaturedSearchViewController.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBRecommendedUsersFeedModel.h"
#include "SonbrixKit/people/SBRecommendedUsersViewController.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/radio/SBUserMusicRequestController.h"
#include "SonbrixKit/root/SBSonbrixTabs.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBOpenCollabModel.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/screens/SBWebViewController.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"

#include <typeinfo>

using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {
// The make tab falls to the default and yields an empty string, which `tabBarControllerDidSelect`
// reads as "count nothing".
QString tabEvent(int index) {
  switch (index) {
    case SBSonbrixTabBarController::FeedTab:
      return QStringLiteral("[SB]Tab User Feed");
    case SBSonbrixTabBarController::DiscoverTab:
      return QStringLiteral("[SB]Tab Discover");
    case SBSonbrixTabBarController::ActivityTab:
      return QStringLiteral("[SB]Tab Activity");
    case SBSonbrixTabBarController::ProfileTab:
      return QStringLiteral("[SB]Tab User Profile");
    default:
      return {};
  }
}

bool singleAppMode() { return SBApplicationConfiguration::sharedInstance().singleAppMode(); }

// The root screen of a navigation stack. Null covers three cases: no controller, a controller that
// is no stack, and an empty stack, so callers can cast the result straight away. The pointer is
// borrowed and lives only as long as the stack keeps that screen.
ViewController* firstController(ViewController* controller) {
  auto* navigation = dynamic_cast<NavigationController*>(controller);
  return navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front().get() : nullptr;
}

// A web page, the library's own or the host's in-app browser; the host's lives above
// this library, so it is known by its class name.
bool isWebPage(ViewController* controller) {
  if (!controller) return false;
  if (dynamic_cast<SBWebViewController*>(controller)) return true;
  // The comparison is on the end of the name because GCC and Clang put the length first, as in
  // "22SBWebBrowserController". Renaming the host's class or moving it into a namespace breaks the
  // match, and a subclass with another name doesn't match either.
  return QByteArray(typeid(*controller).name()).endsWith("SBWebBrowserController");
}

// The post editor on top of everything while it waits for the host's song picker.
ViewController* postEditorAskingForMusic(ViewController& root) {
  // Without a loaded view there is no window to search, and the answer is then null.
  platform::ui::Window* window = root.isViewLoaded() ? root.view().window() : nullptr;
  ViewController* top = window ? window->topPresentedViewController() : nullptr;
  auto* editor = dynamic_cast<SBFeedPostEditController*>(firstController(top));
  // Returns the presented stack and not the editor inside it, so the picker is presented over the
  // whole stack.
  return editor && editor->didRequestMusic() ? top : nullptr;
}

// The view manager of a feed or collaboration screen shown in a presented stack of its own.
std::shared_ptr<SBViewManager> modalFeedManager(ViewController* first) {
  // The collaboration test runs second, so its view model wins if a screen passes both casts. With
  // neither, the view model stays empty and the result is null.
  std::shared_ptr<SBFeedViewModel> viewModel;
  if (auto* feed = dynamic_cast<SBFeedViewController*>(first)) viewModel = feed->viewModel();
  if (auto* collab = dynamic_cast<SBCollabViewController*>(first)) viewModel = collab->collabViewModel();
  // The conditional makes a temporary shared pointer here, since one arm is `nullptr`; the const
  // reference keeps it alive to the end of the function.
  const auto& manager = viewModel ? viewModel->viewManager() : nullptr;
  return manager && manager->modal() ? manager : nullptr;
}
}  // namespace

// Set-up happens here and not in the constructor because weak pointers to the root exist only once
// a shared pointer owns it. `bindActivityTabItem` depends on that.
std::shared_ptr<SBSonbrixTabBarController> SBSonbrixTabBarController::create(
    std::shared_ptr<SBSessionModel> sessionModel) {
  auto root = std::shared_ptr<SBSonbrixTabBarController>(new SBSonbrixTabBarController(std::move(sessionModel)));
  // The argument was moved into the root on the line above, so from here on the session model has
  // to be read from `root->sessionModel_`.
  SBRadioFeature::radioPlayer()->setSessionModel(root->sessionModel_);
  std::weak_ptr<SBSonbrixTabBarController> weakRoot = root;
  // The root owns this observation, so the block holds the root weakly; a strong pointer would be
  // a cycle that keeps both alive. A request that arrives after the root is gone does nothing.
  root->radioRequests_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBFeedViewController::displayPlayRadioNotification, nullptr, nullptr,
      [weakRoot](const platform::foundation::Notification& request) {
        if (const auto shown = weakRoot.lock()) shown->sbApplicationRequestDisplayRadio(request);
      });
  // The order inside `tabs.controllers` is what gives the `Tab` values their meaning;
  // `viewControllers().at(ActivityTab)` and its like rely on it.
  SBSonbrixTabs tabs = SBSonbrixTabs::make(root->sessionModel_);
  root->setViewControllers(std::move(tabs.controllers), std::move(tabs.items));
  // The selected tabs' pictures are drawn in the feed's red.
  root->setTitleColors(sbFeedDarkTextColor(), sbFeedRedColor());
  // Has to follow `setViewControllers`, because it looks up the Activity screen among the
  // installed tabs.
  root->bindActivityTabItem();
  return root;
}

SBSonbrixTabBarController::SBSonbrixTabBarController(std::shared_ptr<SBSessionModel> sessionModel)
    : sessionModel_(std::move(sessionModel)) {
  // The root is its own delegate, so the delegate can't go away before the tab bar does.
  setDelegate(this);
}

// Until this is called, picking the make tab only records its identifier. Nothing here clears the
// flag again, so the hand-over stays armed for the life of the root.
std::shared_ptr<SBSessionModel> SBSonbrixTabBarController::startSession() {
  sessionStarted_ = true;
  return sessionModel_;
}

// Cancels the session when three things hold together: the session was started, the identifier is
// the make tab's, and the app is not in single app mode. In that mode the third slot is a real
// screen, so picking it must not end the section. The identifier is stored before the cancel, so
// code that runs during it already reads the new value.
void SBSonbrixTabBarController::setRestorationIdentifier(const QString& identifier) {
  restorationIdentifier_ = identifier;
  if (sessionStarted_ && identifier == makePlaceHolderIdentifier && !singleAppMode()) sessionModel_->cancelSession();
}

// Counts the tab on each call, even when it was selected before. `MakeTab` must not be passed: it
// has no event name, and nothing here checks for an empty one.
void SBSonbrixTabBarController::selectAndTrack(Tab tab) {
  setSelectedIndex(tab);
  QXAAnalytics::trackEvent(tabEvent(tab));
}

void SBSonbrixTabBarController::showUserFeed() { selectAndTrack(FeedTab); }
void SBSonbrixTabBarController::showFeaturedFeed() { selectAndTrack(DiscoverTab); }
void SBSonbrixTabBarController::showActivities() { selectAndTrack(ActivityTab); }
void SBSonbrixTabBarController::showProfile() { selectAndTrack(ProfileTab); }

// Goes through the setter and leaves the selected index alone, so the current tab stays selected
// and the same conditions decide about the cancel.
void SBSonbrixTabBarController::showCreateControllerForApp() { setRestorationIdentifier(makePlaceHolderIdentifier); }

void SBSonbrixTabBarController::viewDidLoad() {
  TabBarController::viewDidLoad();
  isFirstTimeLoad_ = true;
}

// The dialog selects the Feed tab while building the root, yet the user first sees
// Discover. A section opened on Profile or Activity keeps the tab it was opened on.
void SBSonbrixTabBarController::viewWillAppear(bool animated) {
  TabBarController::viewWillAppear(animated);
  if (!isFirstTimeLoad_) return;
  // Uses the plain setter and not `selectAndTrack`, so this automatic move isn't counted here as a
  // Discover visit.
  if (selectedIndex() == FeedTab) setSelectedIndex(DiscoverTab);
  // Cleared on the first appearance whichever tab was selected. Otherwise a user who comes back to
  // Feed from a full-screen modal would be moved to Discover.
  isFirstTimeLoad_ = false;
}

void SBSonbrixTabBarController::viewDidAppear(bool animated) {
  TabBarController::viewDidAppear(animated);
  if (!completedLoad_) return;
  // The block is taken out before it runs, so it runs once even if it causes another appearance.
  // An answer of true cancels the session directly, without the checks of
  // `setRestorationIdentifier`: it also works in single app mode, and the stored identifier
  // doesn't change.
  const CompletedLoad block = std::exchange(completedLoad_, {});
  if (block()) sessionModel_->cancelSession();
}

unsigned SBSonbrixTabBarController::supportedInterfaceOrientations() const {
  using namespace platform::ui;
  if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad) {
    return OrientationPortrait | OrientationPortraitUpsideDown | OrientationLandscapeLeft | OrientationLandscapeRight;
  }
  return OrientationPortrait;
}

// Called before a selection takes effect. With Feed selected, a tap on make stores the placeholder
// identifier, which may cancel the session, and returns false, so Feed stays selected. A tap on
// another tab resets the identifier to an empty string and returns true. In single app mode the
// make slot is selectable like the rest.
bool SBSonbrixTabBarController::tabBarControllerShouldSelect(platform::ui::TabBarController&, ViewController& tab) {
  const bool make = &tab == viewControllers().at(MakeTab).get();
  setRestorationIdentifier(make ? makePlaceHolderIdentifier : QString());
  return !make || singleAppMode();
}

void SBSonbrixTabBarController::tabBarControllerDidSelect(platform::ui::TabBarController&, ViewController&) {
  const QString event = tabEvent(selectedIndex());
  // Empty for the third slot in single app mode, the one case in which it can be selected by a
  // tap.
  if (!event.isEmpty()) QXAAnalytics::trackEvent(event);
}

// Picks one of three ways to dismiss: a modal feed by its own view manager, the radio by the
// player's manager, and the rest by the root. With nothing presented, `then` runs at once, before
// this returns; otherwise it is handed on as the completion, so callers can't count on either
// timing.
void SBSonbrixTabBarController::closePresented(std::function<void()> then) {
  ViewController* presented = presentedViewController();
  if (!presented) {
    then();
    return;
  }
  if (const auto manager = modalFeedManager(firstController(presented))) {
    manager->dismissWithCompletion(std::move(then));
    return;
  }
  // The radio stops before it goes; its player lives on.
  if (auto* radio = dynamic_cast<SBSonbrixRadioViewController*>(firstController(presented))) {
    radio->handleRadioClose();
    // The player may have no manager. `then` is moved only inside this branch, so it is still
    // intact for the root's own dismissal below.
    if (const auto& manager = SBSonbrixRadioViewController::radioPlayer()->viewManager()) {
      manager->dismissWithCompletion(std::move(then));
      return;
    }
  }
  // Everything else, a feed stack whose view manager is not modal included, is closed
  // by the root, so what comes next always shows.
  auto self = std::static_pointer_cast<SBSonbrixTabBarController>(shared_from_this());
  // The captured `self` keeps the root alive until the dismissal has finished.
  dismiss(true, [self, then = std::move(then)] { then(); });
}

// Tries the cases in order: a null controller is ignored, a waiting post editor gets the
// controller on top of it, a web page joins the stack already shown, and anything else replaces
// what is presented. The editor comes first because closing it would lose the post being edited.
// Each early branch may move `controller` since it returns right after.
void SBSonbrixTabBarController::handleSessionDelegateController(std::shared_ptr<ViewController> controller) {
  if (!controller) return;
  if (ViewController* editor = postEditorAskingForMusic(*this)) return editor->present(std::move(controller), true);
  ViewController* presented = presentedViewController();
  // A web page goes on top of a presented stack, which stays.
  if (dynamic_cast<NavigationController*>(presented) && isWebPage(firstController(controller.get()))) {
    presented->present(std::move(controller), true);
    return;
  }
  auto self = std::static_pointer_cast<SBSonbrixTabBarController>(shared_from_this());
  // The block holds a copy of `controller`, which keeps the new screen alive while the old one is
  // dismissed.
  closePresented([self, controller] { self->present(controller, true); });
}

// Builds from the outside in: the view manager needs the stack, the view model needs the manager,
// and the screen needs the view model. The other modal feeds below follow the same order.
void SBSonbrixTabBarController::showMediaPostWithID(const QString& postId) {
  auto navigation = std::make_shared<SBFeedNavigationController>();
  auto manager = std::make_shared<SBViewManager>(navigation, true);
  auto viewModel = SBFeedViewModel::create(std::make_shared<SBSinglePostModel>(sessionModel_, postId), manager);
  navigation->setViewControllers({SBFeedViewController::create(viewModel)}, false);
  handleSessionDelegateController(navigation);
}

// Does nothing when the Discover tab holds the placeholder that `SBSonbrixTabs::make` puts there
// for an unconfigured service, as the cast then gives null.
void SBSonbrixTabBarController::checkShouldShowMusicPermission() {
  if (auto* discover =
          dynamic_cast<SBFeaturedSearchViewController*>(firstController(viewControllers().at(DiscoverTab).get())))
    discover->checkShouldShowMusicPermission();
}

void SBSonbrixTabBarController::displayAvailableCollaborations(bool showCollabSettingsMenu) {
  auto navigation = std::make_shared<SBFeedNavigationController>();
  navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  auto manager = std::make_shared<SBViewManager>(navigation, true);
  auto screen = SBCollabViewController::create(
      SBFeedViewModel::create(std::make_shared<SBOpenCollabModel>(sessionModel_), manager));
  // The settings view model gets the same manager as the feed, so both work on the one stack.
  screen->setCollabUserModel(std::make_shared<SBUserCollaborationSettingsViewModel>(
      SBUserModel::withCurrentUserSessionModel(sessionModel_), manager));
  screen->setShowCollabSettingsMenu(showCollabSettingsMenu);
  navigation->setViewControllers({screen}, false);
  handleSessionDelegateController(navigation);
}

void SBSonbrixTabBarController::displayRecommendedUsers() {
  auto navigation = std::make_shared<SBFeedNavigationController>();
  auto manager = std::make_shared<SBViewManager>(navigation, true);
  auto viewModel = SBFeedViewModel::create(std::make_shared<SBRecommendedUsersFeedModel>(sessionModel_), manager);
  navigation->setViewControllers({SBRecommendedUsersViewController::create(std::move(viewModel))}, false);
  navigation->setNavigationBarHidden(true);
  handleSessionDelegateController(navigation);
}

// With `now` unset nothing is presented here. The Discover screen is given a view model and a flag
// to act on later, and a placeholder in that tab ends the call early.
void SBSonbrixTabBarController::setDisplayTopUsersIntro(bool now) {
  if (now) return displayRecommendedUsers();
  auto* discover =
      dynamic_cast<SBFeaturedSearchViewController*>(firstController(viewControllers().at(DiscoverTab).get()));
  if (!discover) return;
  // This stack isn't shown from here; it is made because a view manager needs one.
  const auto stack = std::make_shared<SBFeedNavigationController>();
  discover->setShouldDisplayTopUsers(true);
  discover->setRecommendedViewModel(SBFeedViewModel::create(
      std::make_shared<SBRecommendedUsersFeedModel>(sessionModel_), std::make_shared<SBViewManager>(stack, false)));
}

void SBSonbrixTabBarController::displayUserSongRequests() {
  auto navigation = std::make_shared<SBFeedNavigationController>();
  // `createController` takes no view manager, so this one is registered with the session model and
  // not passed through a view model as in the other modal screens.
  sessionModel_->addViewManager(std::make_shared<SBViewManager>(navigation, true));
  navigation->setViewControllers({SBUserMusicRequestController::createController()}, false);
  handleSessionDelegateController(navigation);
}

// The tab is switched only after the dismissal, so the user isn't left with a modal covering the
// Activity tab.
void SBSonbrixTabBarController::showActivitesTabForPushType(int segment) {
  auto self = std::static_pointer_cast<SBSonbrixTabBarController>(shared_from_this());
  closePresented([self, segment] { self->showActivitiesControllerForPushType(segment); });
}

// Selects the tab, drops pages pushed over its first screen, then picks the segment. It doesn't
// close a presented screen; `showActivitesTabForPushType` does that. When the tab holds the
// placeholder, the tab is still selected and the segment is ignored.
void SBSonbrixTabBarController::showActivitiesControllerForPushType(int segment) {
  showActivities();
  auto* stack = dynamic_cast<NavigationController*>(viewControllers().at(ActivityTab).get());
  if (!stack) return;
  stack->popToRootViewController(false);
  if (auto* screen = dynamic_cast<SBActivitiyViewController*>(firstController(stack))) {
    // Asking for the view gets it loaded before a segment is chosen on it.
    screen->view();
    screen->showActivityTabAtIndex(segment);
  }
}

// Without an Activity screen there is no signal to follow, and the tab keeps the picture it was
// built with. The subscription is kept in `activityItemBinding_`, so it ends with the root.
void SBSonbrixTabBarController::bindActivityTabItem() {
  auto* screen = dynamic_cast<SBActivitiyViewController*>(firstController(viewControllers().at(ActivityTab).get()));
  if (!screen) return;
  const std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  activityItemBinding_ =
      screen->viewModel()
          ->tabItemIconNameSignal()
          .ignoreNone()
          .deliverOn(SBModelSchedulers::main())
          .subscribeNext([weak](const QVariant& name) {
            // The root owns the subscription, so the block holds it weakly and gives up when it is
            // gone.
            const auto root = std::static_pointer_cast<SBSonbrixTabBarController>(weak.lock());
            if (!root) return;
            // A reference to the bar's own item, edited in place. A name such as "TabBarActivity"
            // sets that picture and "TabBarActivitySelected" for the selected state, the same
            // pairing the tabs are built with.
            auto& item = root->tabBarItem(ActivityTab);
            item.image = sbImageNamed(name.toString(), QStringLiteral("png")).bitmap();
            item.selectedImage =
                sbImageNamed(name.toString() + QStringLiteral("Selected"), QStringLiteral("png")).bitmap();
            // Comes after both pictures are set, so the bar is refreshed with a matching pair.
            root->refreshTabBar();
          });
}
