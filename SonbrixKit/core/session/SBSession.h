#pragma once

#include "SonbrixKit/core/api/SBUserSession.h"
#include "SonbrixKit/core/foundation/SBSessionExpiry.h"
#include "SonbrixKit/core/foundation/SBTask.h"
#include "platform/reactive/CompoundDisposable.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/Signal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QXKService;
struct SBAccessToken;
class QXKUser;
class SBAnalyticsDelegate;
class SBCache;
class SBContent;
class SBVideoContent;
struct SBUploadContent;
class SBOAuthConfiguration;
class SBRegistry;
class SBSessionDelegate;
class SBSettings;
namespace platform::security {
class KeychainStore;
}

// The host's one entry to the service library: it configures the library for an
// environment, holds the signed-in user and the user's access token (both kept in
// secure storage between launches), signs users in, up and out, keeps the device's
// push endpoint and device id in step with the user's profile, and takes the links
// and notifications the host receives.
//
// Every change of the user, the token and the session cache is made on the main
// scheduler, also when the service's answer arrives elsewhere; the user and the token
// may be read from any thread. Passwords and tokens are never logged.
class SBSession : public SBSessionExpiry, public SBUserSession, public std::enable_shared_from_this<SBSession> {
 public:
  using Error = platform::foundation::Error;
  using Completion = SBTask::Completion;

  // What a session stands on besides its registry.
  struct Environment {
    SBSettings* settings = nullptr;
    // The secure cache (access token and user) and the keychain's default store (the
    // last e-mail used).
    SBCache* cache = nullptr;
    std::shared_ptr<platform::security::KeychainStore> keychain;
    // Where the session's state changes: the main queue in the program.
    std::shared_ptr<platform::reactive::Scheduler> mainScheduler;
    // The service's web hosts, whose universal links open posts.
    QStringList webHosts;
  };
  using RegistryBuilder = std::function<std::shared_ptr<SBRegistry>(const std::shared_ptr<SBSession>& session)>;

  // The shared session, made by the first of these calls, for production with the
  // client token (and a consumer secret, which turns request signing on), or for the
  // staging, test or local environment. Later calls answer the same session and
  // change nothing. Main thread.
  static std::shared_ptr<SBSession> withToken(const QString& clientToken);
  static std::shared_ptr<SBSession> withTokenForStaging(const QString& clientToken);
  static std::shared_ptr<SBSession> withConsumerKey(const QString& consumerKey, const QString& consumerSecret);
  static std::shared_ptr<SBSession> withStagingConsumerKey(const QString& consumerKey, const QString& consumerSecret);
  static std::shared_ptr<SBSession> withTestConsumerKey(const QString& consumerKey, const QString& consumerSecret);
  static std::shared_ptr<SBSession> withLocalConsumerKey(const QString& consumerKey, const QString& consumerSecret);
  static std::shared_ptr<SBSession> withConfiguration(std::shared_ptr<SBOAuthConfiguration> configuration,
                                                      const QString& baseURL);
  // Null before the first configuration.
  static std::shared_ptr<SBSession> sharedInstance();
  // Forgets the shared session, so the next of the calls above starts one afresh, as
  // a new start of the program would (tests).
  static void resetSharedInstance();
  // The analytics facade in its host-track form; both arguments are unused.
  static void setupAnalytics(const QString& key, const QString& url);
  // 64 lower-case hexadecimal digits.
  static QString createSHA256(const QString& text);

  // A session of its own over `environment` and the registry `buildRegistry` makes
  // for it: the stored user and token are restored, the profile synchronisation
  // starts and analytics learn who is signed in.
  static std::shared_ptr<SBSession> start(Environment environment, const RegistryBuilder& buildRegistry);
  ~SBSession() override;

  const std::shared_ptr<SBRegistry>& registry() const { return registry_; }
  SBSettings& settings() const { return *environment_.settings; }

  // The signed-in user (none when signed out) and every assignment of it.
  std::shared_ptr<QXKUser> user() const;
  QString userId() const override;
  platform::reactive::Signal userSignal() const { return user_.signal(); }
  // Copies the settings' push token into the user (when the settings have one) and
  // saves it; a user of another id empties the session cache. None signs nobody in
  // and leaves the stored user. Applied on the main scheduler.
  void setUser(std::shared_ptr<QXKUser> user) override;
  QString accessToken() const;
  // Hands the token to every part that sends requests. Applied on the main scheduler.
  void setAccessToken(const QString& token);

  // Signed in: a token and a user with an id. Registered: signed in, not anonymously.
  bool isLoggedIn() const override;
  bool userIsRegisterd() const;
  bool userIsLoggedInUser(const QString& profileId) const override;
  // The signed-in user's following count one up or down, stored and sent as a new
  // user record. Main thread.
  void changeFollowing(const QString& profileId, bool following) override;
  // Booleans for the current user and each later assignment.
  platform::reactive::Signal userIsActiveUser(const QString& profileId) const;
  platform::reactive::Signal registerdUser() const;
  // 1 or 0 at each later change of the signed-in user's id.
  platform::reactive::Signal userChanged() const;
  // The user's id when signed in, else null.
  QString userAnalyticsSonbrixID() const;
  static void setAnalyticsDelegate(std::weak_ptr<SBAnalyticsDelegate> delegate);
  static bool isValidEmail(const QString& text);

  // Account operations: cold signals of the accepted SBAccessToken, delivered on the
  // main scheduler once the session has taken the answer in; the completion forms
  // call back on the main thread.
  platform::reactive::Signal loginWithEmail(const QString& email, const QString& password);
  std::shared_ptr<SBTask> loginWithEmail(const QString& email, const QString& password, Completion completion);
  platform::reactive::Signal registerWithEmail(const QString& email, const QString& password, const QString& username,
                                               const std::optional<QDate>& birthday);
  std::shared_ptr<SBTask> registerWithEmail(const QString& email, const QString& password, const QString& username,
                                            const std::optional<QDate>& birthday, Completion completion);
  platform::reactive::Signal registerAnonymously();
  std::shared_ptr<SBTask> registerAnonymously(Completion completion);
  platform::reactive::Signal forgotPasswordForEmail(const QString& email) const;
  std::shared_ptr<SBTask> forgotPasswordForEmail(const QString& email, Completion completion) const;
  // Tells the service (without waiting) and ends the signed-in state. Main thread.
  void logout() override;
  bool hasCurrentUser() const override;
  // Closes the account on the service; only then ends the signed-in state.
  platform::reactive::Signal deleteUserAccount();
  // Forgets the stored user and token and cancels what the signed-in person still
  // has under way (profile updates, posts, reads, in either form): a task's blocks
  // then never run and a post's signal sends nothing more. The last e-mail used
  // stays. Main thread.
  void endActiveSession();
  // The address of the last user saved on this device; none or empty when there is none.
  std::optional<QString> lastEmailUsed() const;
  // A new account's answer, named and dated when asked, as the session takes it in.
  platform::reactive::Signal connectUser(const platform::reactive::Signal& answer, const QString& username,
                                         const std::optional<QDate>& birthday);

  // Profile updates of a registered user; the returned user becomes the session's.
  std::shared_ptr<SBTask> updateUsernameAndBio(const QString& username, const QString& bio, Completion completion);
  std::shared_ptr<SBTask> updateUsernameAndBio(const QString& username, const QString& bio,
                                               const QList<std::shared_ptr<QXKService>>& services,
                                               const QStringList& instruments, const std::optional<QDate>& birthday,
                                               Completion completion);
  std::shared_ptr<SBTask> updateServices(const QList<std::shared_ptr<QXKService>>& services, Completion completion);
  std::shared_ptr<SBTask> updateInstruments(const QStringList& instruments, Completion completion);
  std::shared_ptr<SBTask> fetchUserForId(const QString& profileId, Completion completion);

  // The picture becomes the registered user's profile picture; progress 0 to 1.
  std::shared_ptr<SBTask> updateProfilePicture(std::shared_ptr<const SBUploadContent> picture,
                                               std::function<void(double fraction)> progress, Completion completion);

  // Posts a content record (SBVideoContent or SBPhotoContent) as the signed-in user;
  // the caller's record is not changed. `progress` is told whether files are being
  // uploaded (false while a video is rendered) and the fraction done: a rendered
  // video's render runs from 0 to 0.5 and its upload from 0.5 to 1.
  using UploadProgress = std::function<void(bool uploading, double fraction)>;
  platform::reactive::Signal upload(const std::shared_ptr<const SBContent>& content, UploadProgress progress) const;
  std::shared_ptr<SBTask> upload(const std::shared_ptr<const SBContent>& content, UploadProgress progress,
                                 Completion completion) const;

  // Re-renders a video for the service before its upload (unless the host set
  // `skipRendering`): sends the content to upload instead, with the rendered files.
  // Installed once at start by the upload renders; without one such a video is refused.
  using UploadRender = std::function<platform::reactive::Signal(std::shared_ptr<SBVideoContent> content,
                                                                std::function<void(double fraction)> progress)>;
  static void installUploadRender(UploadRender render);

  platform::reactive::Signal deleteMediaPost(const QString& postId) const;
  platform::reactive::Signal categories() const;
  // One page of users whose names start with `prefix`, for a mention being typed.
  platform::reactive::Signal usersForMentionPrefix(const QString& prefix) const;

  // What arrives from outside, on the main thread; each answers whether it was taken.
  // A link of the app's scheme runs as a flow whose result reaches `delegate`.
  bool openURL(const QUrl& url, const std::shared_ptr<SBSessionDelegate>& delegate);
  bool openUniversalLink(const QUrl& url, const std::shared_ptr<SBSessionDelegate>& delegate) const;
  // A push opens what it names only when the person opened it: by default when it
  // arrives while the application is not active.
  bool openPush(const QVariantMap& payload, const std::shared_ptr<SBSessionDelegate>& delegate) const;
  bool openPush(const QVariantMap& payload, const std::shared_ptr<SBSessionDelegate>& delegate, bool opened) const;

  // A post's content for the studio to make, join or import; an invalid id fails at
  // once without a request.
  std::shared_ptr<SBTask> appDataForMediaPostId(const QString& postId, Completion completion) const;
  std::shared_ptr<SBTask> collaborativeContentForMediaPostId(const QString& postId, Completion completion) const;
  std::shared_ptr<SBTask> contentForMediaPostId(const QString& postId, Completion completion) const;

 private:
  explicit SBSession(Environment environment);
  void restore();
  void dataSync();
  void sendPushToken(const QString& pushToken);
  void sendDeviceID(const QString& deviceID);
  // `stored`: the user comes from this device's storage, which is written again only
  // when the reported push endpoint changed it.
  void applyUser(std::shared_ptr<QXKUser> user, bool stored = false);
  void applyAccessToken(const QString& token);
  // Runs `change` now on the main scheduler, else there.
  void onMain(std::function<void()> change);
  // The answer's token and user become the session's, and are stored.
  void acceptAccount(const std::shared_ptr<SBAccessToken>& answer, bool identify);
  platform::reactive::Signal accepting(const platform::reactive::Signal& answer);
  platform::reactive::Signal patched(const std::shared_ptr<SBAccessToken>& answer, const QString& username,
                                     const std::optional<QDate>& birthday);
  std::shared_ptr<SBTask> updateProfile(const std::function<void(QXKUser& patch)>& fill, Completion completion);
  std::shared_ptr<SBTask> postContent(const QString& postId,
                                      std::function<QVariant(const std::shared_ptr<SBContent>& content)> value,
                                      Completion completion) const;
  static std::shared_ptr<SBTask> rejected(const Error& error, const Completion& completion);
  // Starts `work` as a task of the signed-in person, which signing out cancels.
  std::shared_ptr<SBTask> startSignedInTask(const platform::reactive::Signal& work, Completion completion) const;
  // `work` as work of the signed-in person, its events delivered on the main
  // scheduler: signing out disposes of its subscriptions, whose subscribers then
  // hear nothing more, as a cancelled task's blocks never run.
  platform::reactive::Signal signedInWork(const platform::reactive::Signal& work) const;
  // The upload itself, as whoever is signed in when it is asked for.
  platform::reactive::Signal posting(const std::shared_ptr<const SBContent>& content,
                                     const UploadProgress& progress) const;
  // `user` becomes the session's when `profileId` is still the one signed in: an
  // answer that arrives after a sign-out or another sign-in belongs to nobody.
  void applyUserOf(const QString& profileId, std::shared_ptr<QXKUser> user);

  Environment environment_;
  std::shared_ptr<SBRegistry> registry_;
  platform::reactive::ObservableProperty user_;
  mutable std::mutex tokenMutex_;
  QString accessToken_;
  platform::reactive::CompoundDisposable synchronisation_;
  // What this sign-in last sent of the device's facts, and for whom. The facts may
  // change on any thread, so these are locked.
  struct SentFact {
    QString userId;
    QString value;
    bool operator==(const SentFact&) const = default;
  };
  // Whether `fact` is new to `slot`, which then holds it.
  bool markSent(SentFact& slot, const SentFact& fact);
  void forgetSent(SentFact& slot);
  std::mutex sentMutex_;
  SentFact pushTokenSent_;
  SentFact deviceIDSent_;
  // The tasks `startSignedInTask` started. Main thread.
  mutable std::vector<std::weak_ptr<SBTask>> signedInTasks_;
  // The subscriptions `signedInWork` made during this sign-in; they may start on any
  // thread.
  mutable std::mutex signedInWorkMutex_;
  mutable platform::reactive::CompoundDisposable signedInWork_;
};
