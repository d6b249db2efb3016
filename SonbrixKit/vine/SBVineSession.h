#pragma once

#include "SonbrixKit/share/SBAuthable.h"
#include "SonbrixKit/vine/SBVineManager.h"
#include "SonbrixKit/vine/SBVineRecords.h"
#include "platform/reactive/Subject.h"

#include <QString>
#include <QUrl>

#include <memory>

class SBCache;

// Where Vine is: the service configuration's "vineAPIBaseURL", "vineMediaBaseURL"
// and "vineWebHost", empty unless given.
struct SBVineHosts {
  QUrl api;
  QUrl media;
  QString web;
  bool isConfigured() const { return api.isValid() && media.isValid() && !web.isEmpty(); }
  static SBVineHosts load();
};

// Shows Vine's sign-in and sends the SBVineUser signed in there, or fails with the
// cancel error when the user closes it. The program's Vine sign-in screen.
class SBVineSignInPresenter {
 public:
  virtual ~SBVineSignInPresenter() = default;
  virtual platform::reactive::Signal presentSignIn() = 0;
};

// The Vine account of this installation: signs in with a user name and password,
// keeps the signed-in user (with its session key) in secure storage, never the
// password, and posts videos. Posting with a session Vine has expired (its error
// 103) asks the user to sign in again and posts once more. Main thread.
class SBVineSession : public SBAuthable, public std::enable_shared_from_this<SBVineSession> {
 public:
  static inline const QString userKey = QStringLiteral("co.sonbrix.sdk.vine.user");
  static inline const QString credentialKey = QStringLiteral("co.sonbrix.sdk.vine.credential");
  static constexpr int expiredSessionCode = 103;
  // Vine wants the account to pass its captcha page in the Vine app.
  static constexpr int captchaCode = 419;

  // Vine's own code of a failed answer (its JSON "code"); 0 when there is none.
  static int vineErrorCode(const platform::foundation::Error& error);

  // The process's session over the configured hosts; null while Vine is not configured.
  // It ends with the application; a call after that reads the hosts again.
  static std::shared_ptr<SBVineSession> sharedInstance();
  static std::shared_ptr<SBVineSession> create(const SBVineHosts& hosts, SBCache& cache);

  SBVineSession(std::shared_ptr<SBVineManager> manager, QString webHost, SBCache& cache);

  void setSignInPresenter(std::shared_ptr<SBVineSignInPresenter> presenter) { signInPresenter_ = std::move(presenter); }

  const std::shared_ptr<SBVineManager>& manager() const { return manager_; }
  std::shared_ptr<const SBVineUser> user() const { return user_; }
  std::shared_ptr<const SBVineSessionCrendential> credentials() const { return credentials_; }

  // Sends the std::shared_ptr<SBVineUser> signed in. An answer without success or
  // without a session key fails and changes nothing.
  platform::reactive::Signal loginWithUserName(const QString& userName, const QString& password);

  platform::reactive::Signal authenticateUser(const std::shared_ptr<platform::ui::ViewController>& presenter) override;
  bool sessionIsOpen() const override { return user_ != nullptr; }
  std::optional<SBSocialNetworkUser> socialNetworkUser() const override;
  // Stops running posts, tells Vine, and forgets the user and what is stored.
  void logout() override;

  // Sends the post's parsed answer; without a signed-in user fails at once.
  platform::reactive::Signal postVideoURL(const QUrl& video, const QUrl& thumbnail, const QString& description,
                                          const SBVineChannel& channel, std::function<void(double)> progress);

 private:
  void signedIn(const std::shared_ptr<SBVineUser>& user, const QString& userName);
  platform::reactive::Signal post(const QUrl& video, const QUrl& thumbnail, const QString& description,
                                  const SBVineChannel& channel, std::function<void(double)> progress) const;

  std::shared_ptr<SBVineManager> manager_;
  QString webHost_;
  SBCache& cache_;
  std::shared_ptr<SBVineSignInPresenter> signInPresenter_;
  std::shared_ptr<SBVineUser> user_;
  std::shared_ptr<SBVineSessionCrendential> credentials_;
  platform::reactive::Subject signedOut_;
};
