#include "SonbrixKit/root/SBSonbrixTabBarController.h"

#include "SonbrixKit/core/QXAAnalytics.h"
#include "SonbrixKit/core/SBApplicationConfiguration.h"
#include "SonbrixKit/core/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/root/SBSonbrixTabs.h"
#include "SonbrixKit/social/SBFeedNavigationController.h"
#include "SonbrixKit/social/SBSinglePostModel.h"
#include "SonbrixKit/social/SBViewManager.h"
#include "SonbrixKit/social/SBWebViewController.h"
#include "platform/ui/controllers/NavigationController.h"

#include <typeinfo>

using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {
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

ViewController* firstController(ViewController* controller) {
  auto* navigation = dynamic_cast<NavigationController*>(controller);
  return navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front().get() : nullptr;
}

// A web page, the library's own or the host's in-app browser; the host's lives above
// this library, so it is known by its class name.
bool isWebPage(ViewController* controller) {
  if (!controller) return false;
  if (dynamic_cast<SBWebViewController*>(controller)) return true;
  return QByteArray(typeid(*controller).name()).endsWith("SBWebBrowserController");
}

// The view manager of a feed screen shown in a presented stack of its own.
std::shared_ptr<SBViewManager> modalFeedManager(ViewController* first) {
  auto* feed = dynamic_cast<SBFeedViewController*>(first);
  const auto& manager = feed && feed->viewModel() ? feed->viewModel()->viewManager() : nullptr;
  return manager && manager->modal() ? manager : nullptr;
}
}  // namespace

std::shared_ptr<SBSonbrixTabBarController> SBSonbrixTabBarController::create(
    std::shared_ptr<SBSessionModel> sessionModel) {
  auto root = std::shared_ptr<SBSonbrixTabBarController>(new SBSonbrixTabBarController(std::move(sessionModel)));
  SBSonbrixTabs tabs = SBSonbrixTabs::make(root->sessionModel_);
  root->setViewControllers(std::move(tabs.controllers), std::move(tabs.items));
  return root;
}

SBSonbrixTabBarController::SBSonbrixTabBarController(std::shared_ptr<SBSessionModel> sessionModel)
    : sessionModel_(std::move(sessionModel)) {
  setDelegate(this);
}

std::shared_ptr<SBSessionModel> SBSonbrixTabBarController::startSession() {
  sessionStarted_ = true;
  return sessionModel_;
}

void SBSonbrixTabBarController::setRestorationIdentifier(const QString& identifier) {
  restorationIdentifier_ = identifier;
  if (sessionStarted_ && identifier == makePlaceHolderIdentifier && !singleAppMode()) sessionModel_->cancelSession();
}

void SBSonbrixTabBarController::selectAndTrack(Tab tab) {
  setSelectedIndex(tab);
  QXAAnalytics::trackEvent(tabEvent(tab));
}

void SBSonbrixTabBarController::showUserFeed() { selectAndTrack(FeedTab); }
void SBSonbrixTabBarController::showFeaturedFeed() { selectAndTrack(DiscoverTab); }
void SBSonbrixTabBarController::showActivities() { selectAndTrack(ActivityTab); }
void SBSonbrixTabBarController::showProfile() { selectAndTrack(ProfileTab); }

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
  if (selectedIndex() == FeedTab) setSelectedIndex(DiscoverTab);
  isFirstTimeLoad_ = false;
}

void SBSonbrixTabBarController::viewDidAppear(bool animated) {
  TabBarController::viewDidAppear(animated);
  if (!completedLoad_) return;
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

bool SBSonbrixTabBarController::tabBarControllerShouldSelect(platform::ui::TabBarController&, ViewController& tab) {
  const bool make = &tab == viewControllers().at(MakeTab).get();
  setRestorationIdentifier(make ? makePlaceHolderIdentifier : QString());
  return !make || singleAppMode();
}

void SBSonbrixTabBarController::tabBarControllerDidSelect(platform::ui::TabBarController&, ViewController&) {
  const QString event = tabEvent(selectedIndex());
  if (!event.isEmpty()) QXAAnalytics::trackEvent(event);
}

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
  // Everything else, a feed stack whose view manager is not modal included, is closed
  // by the root, so what comes next always shows.
  auto self = std::static_pointer_cast<SBSonbrixTabBarController>(shared_from_this());
  dismiss(true, [self, then = std::move(then)] { then(); });
}

void SBSonbrixTabBarController::handleSessionDelegateController(std::shared_ptr<ViewController> controller) {
  if (!controller) return;
  ViewController* presented = presentedViewController();
  // A web page goes on top of a presented stack, which stays.
  if (dynamic_cast<NavigationController*>(presented) && isWebPage(firstController(controller.get()))) {
    presented->present(std::move(controller), true);
    return;
  }
  auto self = std::static_pointer_cast<SBSonbrixTabBarController>(shared_from_this());
  closePresented([self, controller] { self->present(controller, true); });
}

void SBSonbrixTabBarController::showMediaPostWithID(const QString& postId) {
  auto navigation = std::make_shared<SBFeedNavigationController>();
  auto manager = std::make_shared<SBViewManager>(navigation, true);
  auto viewModel = SBFeedViewModel::create(std::make_shared<SBSinglePostModel>(sessionModel_, postId), manager);
  navigation->setViewControllers({SBFeedViewController::create(viewModel)}, false);
  handleSessionDelegateController(navigation);
}

void SBSonbrixTabBarController::showActivitesTabForPushType(int segment) {
  auto self = std::static_pointer_cast<SBSonbrixTabBarController>(shared_from_this());
  closePresented([self, segment] { self->showActivitiesControllerForPushType(segment); });
}

// The activity screen with its segments comes with the activity folder; until then
// the tab shows at its root.
void SBSonbrixTabBarController::showActivitiesControllerForPushType(int) {
  showActivities();
  if (auto* stack = dynamic_cast<NavigationController*>(viewControllers().at(ActivityTab).get())) {
    stack->popToRootViewController(false);
  }
}
