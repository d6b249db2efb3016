#pragma once

#include "SonbrixKit/core/session/SBSessionDelegate.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <utility>

class SBSession;
class SBSonbrixTabBarController;

// The application as the service session's host: it starts the session at launch
// from the service configuration (a session without a configured service exists and
// sends nothing), keeps the session's settings told of the device's push endpoint and
// device id, hands the session what arrives from outside (links of the app's scheme,
// universal links, notifications), and answers the session's callbacks with the
// studio's screens. Main thread.
class SBAppSessionHost : public SBSessionDelegate, public std::enable_shared_from_this<SBAppSessionHost> {
 public:
  // Once at start, after the library's log and analytics host is installed.
  static std::shared_ptr<SBAppSessionHost> install();
  // Null before `install`.
  static std::shared_ptr<SBAppSessionHost> shared();
  // Forgets the host, the shared session and what the service settings hold, so the
  // next `install` starts afresh, as a new start of the program would (tests).
  static void resetShared();

  // A link of the app's scheme, a universal link of the service's web host, or an
  // audio file opened with the program, which is copied into the shared folder's
  // "Inbox", where the song screens list it.
  bool handleOpenURL(const QUrl& url);
  // What the desktop started the program with: links, and files as paths or file URLs.
  void handleLaunchArguments(const QStringList& arguments);
  bool didReceiveRemoteNotification(const QVariantMap& payload);
  // A push the person opened (handed over on the command line): it always opens what
  // it names, whether the program is active or not.
  bool openRemoteNotification(const QVariantMap& payload);
  // The push endpoint the device was registered as: remembered for the next launch.
  void didRegisterPushEndpoint(const QString& endpointId);

  // The post, or the Activity tab at a push's segment, shown by the social root.
  bool sonbrixOpenMediaPost(const QString& postId) override;
  bool sonbrixOpenActivitesForPushType(int segment) override;
  bool sonbrixCollaborateMediaPost(const QString& postId) override;
  bool sonbrixDidFinishWithResult(const SBSessionResult& result) override;
  Screen createSonbrixMakeViewControllerForId(const QString& postId) override;
  Screen createSonbrixCollaborateViewControllerForId(const QString& postId) override;
  Screen createSonbrixImportViewControllerForId(const QString& postId) override;
  // The popular-songs picker in tag mode: the chosen song, or none when it is closed,
  // goes to `completion`.
  Screen displayMusicTagControllerWithCompletion(MusicTagCompletion completion) override;

  // A collaboration link that came before onboarding was complete; empty when none.
  const QString& waitingCollabMediaPost() const { return waitingCollabMediaPost_; }
  // Hands the waiting link on (to the onboarding), leaving none.
  QString takeWaitingCollabMediaPost() { return std::exchange(waitingCollabMediaPost_, QString()); }
  // The studio, waiting to join the post, over whatever the social root shows.
  void handleCollaborationLinkRequest(const QString& postId);
  // The window's root; null before it is the social root.
  static SBSonbrixTabBarController* socialRoot();

 private:
  void registerDeviceID();
  static void sayLinkCannotBeOpened();

  std::shared_ptr<SBSession> session_;
  QString waitingCollabMediaPost_;
};
