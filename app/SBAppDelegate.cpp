#include "app/SBAppDelegate.h"

#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "app/SBAppBlackBarStack.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppLaunch.h"
#include "app/SBAppLinks.h"
#include "app/SBAppPushRegistration.h"
#include "app/SBAppSessionHost.h"
#include "app/SBAppSonbrixHost.h"
#include "app/SBAppUserProperties.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SmallFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/HelpCenter.h"
#include "platform/services/RemoteConfiguration.h"
#include "platform/ui/accessibility/AssistiveTechnology.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraView.h"
#include "studio/start/SBVocalyneProjectMenuController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrl>
#include <QVersionNumber>

#include <map>

namespace {

Q_LOGGING_CATEGORY(lcDelegate, "vocalyne.app.delegate")

using platform::foundation::Localization::localizedString;

const QString firstInstalledVersionKey = QStringLiteral("firstInstalledVersion");
const QString profileDeleteUseEmailKey = QStringLiteral("ProfileDeleteUseEmail");
// The terms of service and privacy policy last changed with this version: installs
// first made before it are told once. An install whose first version is unknown is not.
const QVersionNumber termsChangedInVersion(1, 0);

const std::map<QString, QString>& quickActionOptions() {
  static const std::map<QString, QString> options = {
      {QStringLiteral("--record-new"), SBAppDelegate::recordNewAction},
      {QStringLiteral("--view-activity"), SBAppDelegate::viewActivityAction},
      {QStringLiteral("--view-playlists"), SBAppDelegate::viewPlaylistsAction},
  };
  return options;
}

const QString remoteNotificationOption = QStringLiteral("--remote-notification");

// A push payload is small; nothing larger is read.
constexpr qint64 longestPushPayload = 64 * 1024;

// A push payload as the platform would hand it over: one JSON object in a file. A
// file that cannot be read, is no small regular file or holds no object is reported
// and ignored.
std::optional<QVariantMap> pushPayloadAt(const QString& path) {
  QString reason;
  const std::optional<QByteArray> contents = platform::foundation::readSmallFile(path, longestPushPayload, &reason);
  if (!contents) {
    qCWarning(lcDelegate) << "The notification file" << path << "is refused:" << reason;
    return std::nullopt;
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(*contents, &error);
  if (!document.isObject()) {
    qCWarning(lcDelegate) << "The notification file" << path << "holds no JSON object:" << error.errorString();
    return std::nullopt;
  }
  return document.object().toVariantMap();
}

// Read away from the main thread, which a slow disk must not hold; the push opens
// once it is read.
void openRemoteNotificationFile(const QString& path) {
  platform::foundation::DispatchQueue::global().async([path] {
    const std::optional<QVariantMap> payload = pushPayloadAt(path);
    if (!payload) return;
    platform::foundation::DispatchQueue::main().async([payload = *payload] {
      if (const auto host = SBAppSessionHost::shared()) host->openRemoteNotification(payload);
    });
  });
}

// The version the program had when this installation first ran; a fresh one is
// this version. Read before the launch work clears the first-install mark.
QVersionNumber firstInstalledVersion() {
  auto& defaults = platform::foundation::UserDefaults::standard();
  auto& settings = SBVocalyneSettings::sharedSettings();
  if (settings.firstAppInstall() && defaults.stringForKey(firstInstalledVersionKey).isEmpty()) {
    defaults.setObject(QCoreApplication::applicationVersion(), firstInstalledVersionKey);
  }
  settings.setFirstAppInstall(false);
  return QVersionNumber::fromString(defaults.stringForKey(firstInstalledVersionKey));
}

std::shared_ptr<platform::ui::NavigationController> termsPage() {
  auto page = SBWebBrowserController::create();
  page->setTitle(localizedString(QStringLiteral("Terms of Service")).toUpper());
  page->setUrlString(SBAppLinks::termsOfServicePage);
  page->setShowDismissButton(true);
  return sbAppBlackBarStack(page);
}

}  // namespace

bool SBAppDelegate::LaunchOptions::isLink(const QString& argument) {
  const QUrl url(argument, QUrl::StrictMode);
  // "C:" is a drive, not a scheme; "take:2.m4a" may be a file's name, and one that is there opens.
  return url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(argument);
}

SBAppDelegate::LaunchOptions SBAppDelegate::LaunchOptions::fromArguments(const QStringList& arguments) {
  LaunchOptions options;
  for (qsizetype index = 0; index < arguments.size(); ++index) {
    const QString& argument = arguments.at(index);
    const auto action = quickActionOptions().find(argument);
    if (argument == remoteNotificationOption) {
      if (++index < arguments.size())
        options.remoteNotificationFile = QFileInfo(arguments.at(index)).absoluteFilePath();
    } else if (action != quickActionOptions().end()) {
      options.shortcutItem = action->second;
    } else if (!argument.startsWith(QLatin1String("--"))) {
      options.openArguments.push_back(isLink(argument) ? argument : QFileInfo(argument).absoluteFilePath());
    }
  }
  return options;
}

QStringList SBAppDelegate::LaunchOptions::arguments() const {
  QStringList arguments;
  for (const auto& [option, action] : quickActionOptions()) {
    if (action == shortcutItem) arguments << option;
  }
  if (!remoteNotificationFile.isEmpty()) arguments << remoteNotificationOption << remoteNotificationFile;
  return arguments + openArguments;
}

SBAppDelegate& SBAppDelegate::shared() {
  static SBAppDelegate delegate;
  return delegate;
}

bool SBAppDelegate::didFinishLaunching(const std::shared_ptr<platform::ui::Window>& window,
                                       const LaunchOptions& options) {
  // The audio session is set up for playing and recording before anything else.
  SBAppHostServices::installSoundDevice();
  SBCameraView::setupAudioSession();
  window_ = window;
  diskFullNotice_ = std::make_unique<SBAppDiskFullNotice>(window_);
  platform::ui::Application::shared().setIdleTimerDisabled(true);
  SBAppAnalytics::loadAnalytics();
  // The studio's hooks, the session, the library's flags and delegates, the crash
  // reporter and the device id.
  SBAppHostServices::installServices();
  window_->setRootViewController(SBAppLaunch::rootScreen([this] { return firstAppearance(); }));
  window_->makeKeyAndVisible();
  SBAppSonbrixHost::shared()->checkSessionTrack();
  if (!options.remoteNotificationFile.isEmpty()) openRemoteNotificationFile(options.remoteNotificationFile);
  const QString analyticsUser = SBAppAnalytics::sharedInstance().sonbrixID();
  if (!analyticsUser.isEmpty()) {
    platform::services::CrashReporter::shared().log(QStringLiteral("Analytics: \"%1\"").arg(analyticsUser));
  }
  SBAppSessionHost::shared()->handleLaunchArguments(options.openArguments);
  // A handled quick action is the whole of this run's start: no messaging, no remote configuration.
  if (!options.shortcutItem.isEmpty() && handleShortcutItem(options.shortcutItem)) return false;
  // Credentials come with the environment, never with the code.
  auto& messaging = platform::services::HelpCenter::shared();
  messaging.configure(qEnvironmentVariable("VOCALYNE_MESSAGING_API_KEY"),
                      qEnvironmentVariable("VOCALYNE_MESSAGING_APP_ID"));
  messaging.registerUnidentifiedUser();
  fetchRemoteConfig();
  return true;
}

void SBAppDelegate::open(const LaunchOptions& options) {
  if (!options.shortcutItem.isEmpty()) handleShortcutItem(options.shortcutItem);
  if (!options.remoteNotificationFile.isEmpty()) openRemoteNotificationFile(options.remoteNotificationFile);
  if (const auto host = SBAppSessionHost::shared()) host->handleLaunchArguments(options.openArguments);
}

bool SBAppDelegate::firstAppearance() {
  if (std::exchange(launchWorkDone_, true)) return false;
  handleAppLaunch();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project && project->hasUnfinishedRecording();
}

void SBAppDelegate::handleAppLaunch() {
  const QVersionNumber firstVersion = firstInstalledVersion();
  SBVocalyneProjectMenuController::trackAppInstalled();
  userProperties_.dispose();
  userProperties_ = SBAppUserProperties::follow(SBSession::sharedInstance());
  auto& settings = SBVocalyneSettings::sharedSettings();
  if (settings.didCompleteOnboard()) {
    if (!settings.didShowTermsOfServiceUpdate()) {
      if (!firstVersion.isNull() && firstVersion < termsChangedInVersion) showTermsNotice();
      settings.setDidShowTermsOfServiceUpdate(true);
    }
    onboardingRegistersForNotifications();
    if (const auto host = SBAppSessionHost::shared()) host->takeWaitingCollabMediaPost();
    return;
  }
  const auto session = SBSession::sharedInstance();
  if (session && session->isLoggedIn()) {
    settings.setDidCompleteOnboard(true);
    handleWaitingShortcutItem();
    return;
  }
  showOnBoard();
}

void SBAppDelegate::handleWaitingShortcutItem() {
  if (const QString type = std::exchange(waitingShortcutItem_, {}); !type.isEmpty()) handleShortcutItem(type);
}

void SBAppDelegate::showOnBoard() {
  auto onboarding = SBOnboardPageViewController::create();
  if (const auto host = SBAppSessionHost::shared())
    onboarding->setWaitingCollabString(host->takeWaitingCollabMediaPost());
  onboarding->setOnboardDelegate(this);
  onboarding->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverFullScreen);
  presentOverRoot(onboarding);
}

void SBAppDelegate::showTermsNotice() {
  using platform::ui::AlertAction;
  const QString terms = localizedString(QStringLiteral("Terms of Service"));
  auto alert = platform::ui::AlertController::make(
      terms,
      localizedString(QStringLiteral("We have updated our Terms of Service and Privacy Policy. By continuing to use "
                                     "our services you agree to these updates")),
      platform::ui::AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel));
  alert->addAction(
      AlertAction::make(terms, AlertAction::Style::Default, [this](AlertAction&) { presentOverRoot(termsPage()); }));
  presentOverRoot(alert);
}

// The default holds until a fetch brings a value; a failed fetch only logs.
void SBAppDelegate::fetchRemoteConfig() {
  auto& config = platform::services::RemoteConfiguration::shared();
  config.setMinimumFetchInterval(3600);
  // The host's install already stored the default; only a fetched change is written.
  config.setDefaults({{profileDeleteUseEmailKey, true}});
  config.fetch([&config](bool fetched, const QString& error) {
    if (!fetched) {
      qCInfo(lcDelegate) << "Config not fetched"
                         << "Error" << error;
      return;
    }
    qCInfo(lcDelegate) << "Config fetched!";
    config.activate();
    auto& settings = SBSettings::sharedInstance();
    const auto value = config.value(profileDeleteUseEmailKey);
    if (value && value->toBool() != settings.profileDeleteUseEmail())
      settings.setProfileDeleteUseEmail(value->toBool());
  });
}

bool SBAppDelegate::handleShortcutItem(const QString& type) {
  if (type != recordNewAction && type != viewActivityAction && type != viewPlaylistsAction) return false;
  if (!SBVocalyneSettings::sharedSettings().didCompleteOnboard()) {
    waitingShortcutItem_ = type;
    return true;
  }
  SBSonbrixTabBarController* root = SBAppSessionHost::socialRoot();
  if (!root) return true;
  if (type == recordNewAction && !studioStartMenuShows()) root->showCreateControllerForApp();
  if (type == viewActivityAction) SBAppSessionHost::shared()->sonbrixOpenActivitesForPushType(1);
  if (type == viewPlaylistsAction && !radioShows()) root->showPlaylistForShortCut();
  return true;
}

bool SBAppDelegate::radioShows() const {
  const auto* root = window_ ? window_->rootViewController() : nullptr;
  const auto* stack =
      root ? dynamic_cast<const platform::ui::NavigationController*>(root->presentedViewController()) : nullptr;
  return stack && !stack->viewControllers().empty() &&
         dynamic_cast<SBSonbrixRadioViewController*>(stack->viewControllers().front().get());
}

// The start menu shows when it is the first screen of what the root presents; any
// other screen that is not a navigation stack is left alone too.
bool SBAppDelegate::studioStartMenuShows() const {
  const auto startsWithMenu = [](const platform::ui::ViewController* screen) {
    const auto* stack = dynamic_cast<const platform::ui::NavigationController*>(screen);
    return stack && !stack->viewControllers().empty() &&
           dynamic_cast<SBVocalyneProjectMenuController*>(stack->viewControllers().front().get());
  };
  const auto* root = window_ ? window_->rootViewController() : nullptr;
  const auto* presented = root ? root->presentedViewController() : nullptr;
  if (!presented) return false;
  return startsWithMenu(presented) || !dynamic_cast<const platform::ui::NavigationController*>(presented);
}

void SBAppDelegate::presentOverRoot(std::shared_ptr<platform::ui::ViewController> controller) {
  if (SBSonbrixTabBarController* root = SBAppSessionHost::socialRoot()) {
    root->handleSessionDelegateController(std::move(controller));
  }
}

// A link that came while the onboarding showed is the later one, and wins. A quick
// action given meanwhile is carried out unless a collaboration opens the studio.
void SBAppDelegate::onboardingHandsOnCollaboration(const QString& postId) {
  const auto host = SBAppSessionHost::shared();
  const QString later = host ? host->takeWaitingCollabMediaPost() : QString();
  const QString id = later.isEmpty() ? postId : later;
  if (id.isEmpty() || !host) return handleWaitingShortcutItem();
  waitingShortcutItem_.clear();
  host->handleCollaborationLinkRequest(id);
}

// After the onboarding: a new account meets the recommended artists, unless a
// collaboration link waits to be opened; anyone else may be asked for the music
// library. Nothing is shown over a screen reader or a switch control.
void SBAppDelegate::onboardingChecksTopUserDisplay(bool isNewAccount, bool collaborationWaiting) {
  if (platform::ui::AssistiveTechnology::isRunning()) return;
  SBSonbrixTabBarController* root = SBAppSessionHost::socialRoot();
  if (!root) return;
  if (!isNewAccount) return root->checkShouldShowMusicPermission();
  if (collaborationWaiting) return;
  root->setDisplayTopUsersIntro(true);
  root->checkShouldShowMusicPermission();
}

void SBAppDelegate::onboardingRegistersForNotifications() {
  platform::ui::Application::shared().setApplicationIconBadgeNumber(0);
  const auto session = SBSession::sharedInstance();
  SBAppPushRegistration::registerDevice(session ? session->userAnalyticsSonbrixID() : QString());
}
