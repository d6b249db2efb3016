/*
 * Builds the controllers and bar items of the five tabs for the tab bar controller. Each tab
 * except the plain make slot gets its own navigation stack, with a view manager registered in the
 * session model. One check of the session's service address decides for all of these whether they
 * hold real screens or placeholders with a notice. The third slot depends on single app mode: an
 * apps screen there, otherwise an empty controller whose item shows the app's icon. The order of
 * the calls in `make` has to match the `Tab` values of the controller.
 */
#include "SonbrixKit/root/SBSonbrixTabs.h"

#include "SonbrixKit/activity/SBActivitiyViewController.h"
#include "SonbrixKit/activity/SBActivityFeature.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/net/SBProvider.h"
#include "SonbrixKit/core/net/SBSonbrixProvider.h"
#include "SonbrixKit/core/session/SBApplicationConfiguration.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/discover/SBDiscoverFeature.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserDiscoverFeedModel.h"
#include "SonbrixKit/people/SBUserProfileViewController.h"
#include "SonbrixKit/root/SBSocialTabPlaceholder.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controllers/TabBarController.h"

#include <QPainter>
#include <QPainterPath>

using platform::ui::TabBarItem;
using platform::ui::ViewController;

namespace {
QString tabText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }
QImage tabPicture(const QString& name) { return sbImageNamed(name, QStringLiteral("png")).bitmap(); }

// Checks that a base address is set and makes no request, so a configured service that is offline
// still counts as reachable. A missing registry or provider counts as not configured.
bool serviceConfigured(const SBSessionModel& sessionModel) {
  const auto& registry = sessionModel.registry();
  return registry && registry->provider() && !registry->provider()->baseURL().isEmpty();
}

// The picture for the selected state is found by name: "TabBarFeed" goes with
// "TabBarFeedSelected". Both have to exist among the images for a tab to look right in either
// state.
TabBarItem item(const QString& title, const QString& image, const QString& identifier) {
  return TabBarItem{title, tabPicture(image), tabPicture(image + QStringLiteral("Selected")), {}, identifier, {}};
}

// A tab's stack, whose view manager the session model dismisses with the flow.
std::shared_ptr<SBFeedNavigationController> stack(const std::shared_ptr<SBSessionModel>& sessionModel,
                                                  std::shared_ptr<SBViewManager>* manager = nullptr) {
  auto navigation = std::make_shared<SBFeedNavigationController>();
  auto viewManager = std::make_shared<SBViewManager>(navigation, false);
  // Registered for placeholder tabs too, since the stack is made before its screen is chosen.
  sessionModel->addViewManager(viewManager);
  // The manager is handed back because the screen in the stack has to be built with this same one.
  if (manager) *manager = viewManager;
  return navigation;
}

std::shared_ptr<ViewController> feedScreen(const std::shared_ptr<SBSessionModel>& sessionModel,
                                           const std::shared_ptr<SBViewManager>& manager) {
  auto viewModel = SBFeedViewModel::create(std::make_shared<SBUserDiscoverFeedModel>(sessionModel), manager);
  auto screen = SBFeedViewController::create(viewModel);
  // Marks this as the main feed, since the same controller class also shows single posts in a
  // modal stack.
  screen->setIsMainUserFeed(true);
  return screen;
}
// The signed-in user's own page, showing this app's posts first.
std::shared_ptr<ViewController> profileScreen(const std::shared_ptr<SBSessionModel>& sessionModel,
                                              const std::shared_ptr<SBViewManager>& manager) {
  auto viewModel = SBProfileViewModel::create(SBProfileModel::forCurrentUser(sessionModel), manager);
  viewModel->setIsProfilePageDisplay(true);
  viewModel->setShowCurrentAppTab(true);
  auto screen = SBUserProfileViewController::create(viewModel);
  screen->setIsMainProfilePage(true);
  return screen;
}
}  // namespace

// `sessionModel` must not be null, as it is dereferenced at once. The result is a pair of lists
// read side by side, item by item, and `SBSonbrixTabBarController::create` moves them into the tab
// bar.
SBSonbrixTabs SBSonbrixTabs::make(const std::shared_ptr<SBSessionModel>& sessionModel) {
  // Decided once for the whole set. A service configured later doesn't turn the placeholders into
  // screens; the tabs would have to be built again.
  const bool reachable = serviceConfigured(*sessionModel);
  const QString unreachable = SBSocialTabPlaceholder::unreachableNotice();
  SBSonbrixTabs tabs;
  // Adds to both lists in one step, so a controller and its item share an index. The first call
  // becomes `FeedTab`, 0, and the fifth `ProfileTab`, 4; a tab added or moved here needs the same
  // change in the enum.
  const auto tab = [&](std::shared_ptr<ViewController> controller, TabBarItem tabItem) {
    tabs.controllers.push_back(std::move(controller));
    tabs.items.push_back(std::move(tabItem));
  };

  std::shared_ptr<SBViewManager> feedManager;
  auto feed = stack(sessionModel, &feedManager);
  const QString feedTitle = tabText("Feed");
  feed->setViewControllers(
      {reachable ? feedScreen(sessionModel, feedManager) : SBSocialTabPlaceholder::create(feedTitle, unreachable)},
      false);
  tab(feed, item(feedTitle, QStringLiteral("TabBarFeed"), QStringLiteral("FeedTab")));

  std::shared_ptr<SBViewManager> discoverManager;
  auto discover = stack(sessionModel, &discoverManager);
  const QString discoverTitle = tabText("Discover");
  discover->setViewControllers({reachable ? SBDiscoverFeature::makeDiscoverScreen(sessionModel, discoverManager)
                                          : SBSocialTabPlaceholder::create(discoverTitle, unreachable)},
                               false);
  tab(discover, item(discoverTitle, QStringLiteral("TabBarSearch"), QStringLiteral("DiscoverTab")));

  // Both branches add exactly one tab. Leaving the slot out would shift Activity from 3 to 2 and
  // Profile from 4 to 3, and lookups by `Tab` would find the wrong screen.
  if (SBApplicationConfiguration::sharedInstance().singleAppMode()) {
    std::shared_ptr<SBViewManager> appsManager;
    auto apps = stack(sessionModel, &appsManager);
    const QString appsTitle = tabText("Make");
    apps->setViewControllers({reachable ? SBDiscoverFeature::makeAppsScreen(sessionModel, appsManager)
                                        : SBSocialTabPlaceholder::create(appsTitle, unreachable)},
                             false);
    tab(apps, item(appsTitle, QStringLiteral("TabBarMake"), QStringLiteral("AppsTab")));
  } else {
    // An empty controller that only fills the slot: `tabBarControllerShouldSelect` compares
    // against it and refuses the selection in this mode. It needs no stack or view manager, as
    // nothing is shown in it.
    auto make = std::make_shared<ViewController>();
    TabBarItem makeItem;
    makeItem.image = makeTabImage(platform::ui::TabBarController::barHeight);
    // The same picture for both states, as this tab doesn't become selected by a tap.
    makeItem.selectedImage = makeItem.image;
    makeItem.accessibilityIdentifier = SBSonbrixTabBarController::makePlaceHolderIdentifier;
    // The item has no title, so the label is what a screen reader has to go by.
    makeItem.accessibilityLabel = tabText("Record Video");
    tab(make, makeItem);
  }

  std::shared_ptr<SBViewManager> activityManager;
  auto activity = stack(sessionModel, &activityManager);
  const QString activityTitle = tabText("Activity");
  // The cast gives both arms of the conditional a common pointer type; `makeScreen` returns a more
  // specific one.
  activity->setViewControllers({reachable ? std::static_pointer_cast<ViewController>(
                                                SBActivityFeature::makeScreen(sessionModel, activityManager))
                                          : SBSocialTabPlaceholder::create(activityTitle, unreachable)},
                               false);
  tab(activity, item(activityTitle, QStringLiteral("TabBarActivity"), QStringLiteral("ActivityTab")));
  std::shared_ptr<SBViewManager> profileManager;
  auto profile = stack(sessionModel, &profileManager);
  const QString profileTitle = tabText("Profile");
  profile->setViewControllers({reachable ? profileScreen(sessionModel, profileManager)
                                         : SBSocialTabPlaceholder::create(profileTitle, unreachable)},
                              false);
  tab(profile, item(profileTitle, QStringLiteral("TabBarUserProfile"), QStringLiteral("ProfileTab")));
  return tabs;
}

// Draws the app's icon, or the stock make picture when there is none, as a square with rounded
// corners. The result is always `side` by `side` pixels, whatever size the icon has.
QImage SBSonbrixTabs::makeTabImage(double barHeight) {
  QImage icon = sb_currentAppIcon().bitmap();
  if (icon.isNull()) icon = tabPicture(QStringLiteral("TabBarMake"));
  // Leaves 8 units of the bar's height free: a bar 49 high gives a picture of 41 by 41. A fraction
  // is cut off, and `barHeight` has to be above 8 for a picture to exist at all.
  const int side = int(barHeight - 8);
  QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new `QImage` holds undefined pixels. Without the fill, the corners outside the rounded shape
  // would show them.
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(0, 0, side, side), 5, 5);
  // The clip has to be set before the icon is drawn, as it affects later drawing only.
  painter.setClipPath(rounded);
  // The icon is scaled to fill the square, so one that isn't square is stretched. If both pictures
  // are missing, the result stays fully transparent.
  if (!icon.isNull()) painter.drawImage(QRectF(0, 0, side, side), icon);
  return drawn;
}
