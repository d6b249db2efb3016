/*
 * Connects the application with the social session and the studio. The install step creates the
 * one shared host, carries over the push token, builds the session from the stored configuration
 * and starts reading the device id. Links and notifications then enter through the host and go to
 * session_, with the host passed along as delegate; the delegate methods open posts, activities or
 * studio screens. Posts and activities are shown through the social root, which is looked up in
 * the key window at each call, so they depend on it being there.
 */
#include "app/SBAppSessionHost.h"

#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/session/SBApplicationConfiguration.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "app/SBAppDelegate.h"
#include "app/SBAppSonbrixHost.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicPreviewPresentation.h"
#include "studio/songs/SBMusicTopSongViewController.h"
#include "studio/songs/SBVocalyneEditorBackgroundAudioController.h"
#include "studio/start/SBVocalyneMainNavigationController.h"
#include "studio/start/SBVocalyneProjectMenuController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using platform::foundation::DispatchQueue;
using platform::foundation::Localization::localizedString;

// A copy under a name not yet taken, so an opened file never replaces one kept earlier.
bool importAudioFile(const QString& path) {
  const QFileInfo source(path);
  if (!source.isFile()) return false;
  const QDir inbox(platform::foundation::StandardPaths::documents() + QStringLiteral("/Inbox"));
  if (!inbox.mkpath(QStringLiteral("."))) return false;
  QString target = inbox.filePath(source.fileName());
  // With take.wav and take-1.wav already in the inbox, a new take.wav becomes take-2.wav. Inner
  // dots are kept, so a second a.b.wav becomes a.b-1.wav.
  for (int copy = 1; QFileInfo::exists(target); ++copy) {
    target = inbox.filePath(QStringLiteral("%1-%2.%3").arg(source.completeBaseName()).arg(copy).arg(source.suffix()));
  }
  // QFile::copy does not overwrite, so a file that appears under this name after the check makes
  // the import fail and is itself kept.
  return QFile::copy(path, target);
}

// A function-local static exists from its first use, so the teardown registration and the callers
// reach it whatever the order of static initialisation.
std::shared_ptr<SBAppSessionHost>& sharedHost() {
  static std::shared_ptr<SBAppSessionHost> host;
  return host;
}

// The host keeps the shared session: both end with the application, not after it.
const bool sharedHostEndsWithTheApplication =
    platform::foundation::ApplicationTeardown::add([] { sharedHost().reset(); });

// The studio's navigation stack, its start menu waiting for the post when one is given.
std::shared_ptr<SBVocalyneMainNavigationController> studioStack(
    const std::function<void(SBVocalyneProjectMenuController&)>& waitFor = {}) {
  auto stack = SBVocalyneMainNavigationController::instantiateInitialViewController();
  // The start menu is expected at the bottom of the stack, which must not be empty. If another
  // controller is there, the cast gives null and the stack is returned without the waiting post.
  auto* menu = dynamic_cast<SBVocalyneProjectMenuController*>(stack->viewControllers().front().get());
  if (menu && waitFor) waitFor(*menu);
  return stack;
}

}  // namespace

std::shared_ptr<SBAppSessionHost> SBAppSessionHost::install() {
  auto& host = sharedHost();
  if (host) return host;
  host = std::make_shared<SBAppSessionHost>();
  // The endpoint of the last launch is in place before the session restores its
  // user, so the user keeps it and the profile is not patched again for it.
  const QString pushToken = SBVocalyneSettings::sharedSettings().pushToken();
  if (!pushToken.isEmpty()) SBSettings::sharedInstance().setPushToken(pushToken);
  const auto service = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
  SBApplicationConfiguration::sharedInstance().setSingleAppMode(service.singleAppModeOn());
  // An empty secret selects the token-only session; otherwise the client token serves as the
  // consumer key beside the secret.
  host->session_ = service.consumerSecret.isEmpty()
                       ? SBSession::withToken(service.clientToken)
                       : SBSession::withConsumerKey(service.clientToken, service.consumerSecret);
  // Needs the host to be owned by a shared pointer already, since it takes weak_from_this; a
  // constructor could not call it.
  host->registerDeviceID();
  return host;
}

std::shared_ptr<SBAppSessionHost> SBAppSessionHost::shared() { return sharedHost(); }

void SBAppSessionHost::resetShared() {
  sharedHost().reset();
  SBSession::resetSharedInstance();
  SBSettings::resetSharedInstance();
}

// Read away from the main thread; a machine without an id leaves the settings as they
// are, and so does an id that arrives after the host has ended.
void SBAppSessionHost::registerDeviceID() {
  DispatchQueue::global().async([host = weak_from_this()] {
    const QString deviceID = platform::foundation::SystemInfo::identifierForVendor();
    if (deviceID.isEmpty()) return;
    DispatchQueue::main().async([host, deviceID] {
      if (host.expired()) return;
      SBSettings::sharedInstance().setDeviceIDFV(deviceID);
      SBVocalyneSettings::sharedSettings().setDeviceIDFV(deviceID);
    });
  });
}

bool SBAppSessionHost::handleOpenURL(const QUrl& url) {
  // An accepted audio file ends here, and a failed copy returns false without an alert. A local
  // file that is not accepted goes on to openURL, because its scheme is not https.
  if (url.isLocalFile() && SBVocalyneEditorBackgroundAudioController::handleImportAudioURL(url)) {
    return importAudioFile(url.toLocalFile());
  }
  const bool opened = url.scheme() == QLatin1String("https") ? session_->openUniversalLink(url, shared_from_this())
                                                             : session_->openURL(url, shared_from_this());
  if (!opened) sayLinkCannotBeOpened();
  return opened;
}

// A link the program was handed and cannot follow (a post id that is no id, another
// program's link) is said over whatever shows, once that has settled.
void SBAppSessionHost::sayLinkCannotBeOpened() {
  // The window is looked up inside the block, so the alert goes over what is on top when it runs;
  // with no window it is dropped.
  DispatchQueue::main().async([] {
    platform::ui::Window* window = platform::ui::Application::shared().keyWindow();
    platform::ui::ViewController* top = window ? window->topPresentedViewController() : nullptr;
    if (!top) return;
    auto alert = platform::ui::AlertController::make(localizedString(QStringLiteral("Cannot open link")),
                                                     localizedString(QStringLiteral("This link cannot be opened.")),
                                                     platform::ui::AlertController::Style::Alert);
    alert->addAction(platform::ui::AlertAction::make(localizedString(QStringLiteral("OK")),
                                                     platform::ui::AlertAction::Style::Cancel));
    top->present(alert, true);
  });
}

void SBAppSessionHost::handleLaunchArguments(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    // Strict parsing leaves a malformed link as an invalid URL instead of repairing it. Other
    // arguments are taken as paths, a relative one resolved against the current directory.
    handleOpenURL(SBAppDelegate::LaunchOptions::isLink(argument)
                      ? QUrl(argument, QUrl::StrictMode)
                      : QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
  }
}

bool SBAppSessionHost::didReceiveRemoteNotification(const QVariantMap& payload) {
  platform::ui::Application::shared().setApplicationIconBadgeNumber(0);
  return session_->openPush(payload, shared_from_this());
}

// Differs from didReceiveRemoteNotification only in the last argument to openPush; both clear the
// badge before the session sees the payload.
bool SBAppSessionHost::openRemoteNotification(const QVariantMap& payload) {
  platform::ui::Application::shared().setApplicationIconBadgeNumber(0);
  return session_->openPush(payload, shared_from_this(), true);
}

void SBAppSessionHost::didRegisterPushEndpoint(const QString& endpointId) {
  if (endpointId.isEmpty()) return;
  // Both stores are written together on the main queue, whichever thread reported the endpoint,
  // and once the host has ended neither is written.
  DispatchQueue::main().async([host = weak_from_this(), endpointId] {
    if (host.expired()) return;
    SBSettings::sharedInstance().setPushToken(endpointId);
    SBVocalyneSettings::sharedSettings().setPushToken(endpointId);
  });
}

bool SBAppSessionHost::sonbrixOpenMediaPost(const QString& postId) {
  // An empty id counts as handled with nothing shown; false is left for the case where no social
  // root is in the window.
  if (postId.isEmpty()) return true;
  SBSonbrixTabBarController* root = socialRoot();
  if (root) root->showMediaPostWithID(postId);
  return root != nullptr;
}

bool SBAppSessionHost::sonbrixOpenActivitesForPushType(int segment) {
  SBSonbrixTabBarController* root = socialRoot();
  if (root) root->showActivitesTabForPushType(segment);
  return root != nullptr;
}

bool SBAppSessionHost::sonbrixCollaborateMediaPost(const QString& postId) {
  if (postId.isEmpty()) return true;
  // Before onboarding is complete the post is only remembered, and a later request replaces an
  // earlier one. The answer is true either way.
  if (SBVocalyneSettings::sharedSettings().didCompleteOnboard()) {
    handleCollaborationLinkRequest(postId);
  } else {
    waitingCollabMediaPost_ = postId;
  }
  return true;
}

// Without a social root the request ends here and no studio stack is built.
void SBAppSessionHost::handleCollaborationLinkRequest(const QString& postId) {
  if (SBSonbrixTabBarController* root = socialRoot()) {
    root->handleSessionDelegateController(createSonbrixCollaborateViewControllerForId(postId));
  }
}

// Null when there is no key window and when its root is another kind of controller. The pointer is
// not owned, so callers use it at once and do not keep it.
SBSonbrixTabBarController* SBAppSessionHost::socialRoot() {
  platform::ui::Window* window = platform::ui::Application::shared().keyWindow();
  return window ? dynamic_cast<SBSonbrixTabBarController*>(window->rootViewController()) : nullptr;
}

bool SBAppSessionHost::sonbrixDidFinishWithResult(const SBSessionResult&) {
  SBAppSonbrixHost::shared()->trackSessionEvent();
  return true;
}

SBSessionDelegate::Screen SBAppSessionHost::createSonbrixMakeViewControllerForId(const QString&) {
  return studioStack();
}

SBSessionDelegate::Screen SBAppSessionHost::createSonbrixCollaborateViewControllerForId(const QString& postId) {
  // Capturing by reference is enough because studioStack calls this before it returns.
  return studioStack([&](SBVocalyneProjectMenuController& menu) { menu.setWaitingCollabString(postId); });
}

SBSessionDelegate::Screen SBAppSessionHost::createSonbrixImportViewControllerForId(const QString& postId) {
  return studioStack([&](SBVocalyneProjectMenuController& menu) { menu.setWaitingImportString(postId); });
}

SBSessionDelegate::Screen SBAppSessionHost::displayMusicTagControllerWithCompletion(MusicTagCompletion completion) {
  auto picker = std::make_shared<SBMusicTopSongViewController>();
  picker->setIsInTagMode(true);
  picker->setCompletedTag([completion = std::move(completion)](const std::optional<QVariantMap>& tag, bool cancelled) {
    // The completion gets a null QVariant for a cancelled choice and also for a finished one
    // without a tag, so it cannot tell the two apart.
    if (completion) completion(cancelled || !tag ? QVariant() : QVariant(*tag));
  });
  auto navigation = std::make_shared<SBMusicNavigationController>(picker);
  sbStyleMusicNavigationBar(navigation->navigationBar());
  const auto* root = socialRoot();
  if (root && root->traitCollection().userInterfaceIdiom == platform::ui::UserInterfaceIdiom::Pad) {
    navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
  }
  return navigation;
}
