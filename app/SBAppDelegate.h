#pragma once

#include "app/SBAppDiskFullNotice.h"
#include "platform/reactive/Disposable.h"
#include "studio/start/SBOnboardPageViewController.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace platform::ui {
class ViewController;
class Window;
}  // namespace platform::ui

// The program's launch and what follows it: the order in which the audio session,
// the window, analytics, the service library and the outside clients start; the
// launch work once the first screen shows (onboarding, or the terms notice and push
// registration); the quick actions; and the remote configuration. Main thread.
class SBAppDelegate : public SBOnboardPageViewControllerDelegate {
 public:
  static inline const QString recordNewAction = QStringLiteral("co.sonbrix.vocalyne.recordNew");
  static inline const QString viewActivityAction = QStringLiteral("co.sonbrix.vocalyne.viewActivity");
  static inline const QString viewPlaylistsAction = QStringLiteral("co.sonbrix.vocalyne.viewPlaylists");

  struct LaunchOptions {
    // A quick action's type, from the command-line options "--record-new",
    // "--view-activity" and "--view-playlists".
    QString shortcutItem;
    // A push the person opened: the file after "--remote-notification", which holds
    // its payload as a JSON object.
    QString remoteNotificationFile;
    // Links and files to open, in the order given.
    QStringList openArguments;

    // Whether an argument to open is a link rather than a file's name: one that names
    // a file that is there is a file, colon or not.
    static bool isLink(const QString& argument);
    // The options of a start's command line. File names are made absolute against this
    // process's working folder: a second start hands them to a program working in another.
    static LaunchOptions fromArguments(const QStringList& arguments);
    // A command line that reads as these options.
    QStringList arguments() const;
  };

  // The program's one delegate; tests make their own.
  static SBAppDelegate& shared();

  // Starts everything and shows `window` with its first screen, the social root;
  // false only when a quick action was handled. The launch work follows once the
  // root first shows.
  bool didFinishLaunching(const std::shared_ptr<platform::ui::Window>& window, const LaunchOptions& options);
  // Runs once, when the first screen first shows: the launch work. Answers whether
  // the working project holds an interrupted recording.
  bool firstAppearance();
  bool launchWorkDone() const { return launchWorkDone_; }
  // Links, audio files, pushes and quick actions, at launch or handed over by a second start.
  void open(const LaunchOptions& options);
  // Whether the type is one of the three quick actions. Before the onboarding is done
  // the last one given waits, and is carried out once it is.
  bool handleShortcutItem(const QString& type);

  void onboardingHandsOnCollaboration(const QString& postId) override;
  void onboardingChecksTopUserDisplay(bool isNewAccount, bool collaborationWaiting) override;
  void onboardingRegistersForNotifications() override;

 private:
  void handleAppLaunch();
  void handleWaitingShortcutItem();
  void showOnBoard();
  void showTermsNotice();
  void fetchRemoteConfig();
  void presentOverRoot(std::shared_ptr<platform::ui::ViewController> controller);
  bool radioShows() const;
  bool studioStartMenuShows() const;

  std::shared_ptr<platform::ui::Window> window_;
  std::unique_ptr<SBAppDiskFullNotice> diskFullNotice_;
  platform::reactive::Disposable userProperties_;
  bool launchWorkDone_ = false;
  QString waitingShortcutItem_;  // given before the onboarding was done
};
