#pragma once

#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "SonbrixKit/instagram/SBInstagramModel.h"
#include "SonbrixKit/instagram/SBInstagramRecords.h"
#include "SonbrixKit/share/SBAuthable.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class SBCache;

// Shows Instagram's authorize page in a web view. Every address the view is about
// to load goes to `intercept` first; when it answers true the address is not
// loaded, the screen closes and the signal completes. Closing the screen fails with
// the cancel error. The program's Instagram sign-in screen.
class SBInstagramWebSignIn {
 public:
  virtual ~SBInstagramWebSignIn() = default;
  virtual platform::reactive::Signal present(const QUrl& authorizePage,
                                             std::function<bool(const QUrl& address)> intercept) = 0;
};

// Where Instagram is and who this client is there: configuration, empty unless given.
struct SBInstagramConfiguration {
  QString clientId;
  QUrl redirectURI;
  QUrl apiBaseURL;  // ending in "/v1"
  QString webHost;
  bool isConfigured() const { return !clientId.isEmpty() && redirectURI.isValid() && apiBaseURL.isValid(); }
};

// The Instagram API client: signs a user in with the implicit grant in a web view,
// keeps the access token in secure storage (never logged) and the signed-in user.
// Main thread.
class SBInstagram : public SBAuthable, public std::enable_shared_from_this<SBInstagram> {
 public:
  static inline const QString tokenKey = QStringLiteral("QXKInstagramAccessToken");
  static inline const QString userKey = QStringLiteral("instagram.currentUser");

  // The one client, made by the first call; later calls return it unchanged. It ends
  // with the application.
  static std::shared_ptr<SBInstagram> withConfiguration(const SBInstagramConfiguration& configuration);
  // Null, with a log line, until configured.
  static std::shared_ptr<SBInstagram> sharedInstance();

  SBInstagram(SBInstagramConfiguration configuration, SBCache& cache);

  void setWebSignIn(std::shared_ptr<SBInstagramWebSignIn> signIn) { webSignIn_ = std::move(signIn); }
  std::shared_ptr<const SBInstagramUser> currentUser() const { return currentUser_; }

  platform::reactive::Signal authenticateUser(const std::shared_ptr<platform::ui::ViewController>& presenter) override;
  bool sessionIsOpen() const override;
  void logout() override;
  std::optional<SBSocialNetworkUser> socialNetworkUser() const override;

  // Sends the std::shared_ptr<SBInstagramUser> with id `userId` ("self": the signed-in one).
  platform::reactive::Signal getUser(const QString& userId);
  // The stored token, or the user signs in for one (stored then).
  platform::reactive::Signal fetchAccessToken(const QStringList& scopes);

 private:
  static bool isAccessTokenError(const platform::foundation::Error& error);
  platform::reactive::Signal storedAccessToken() const;
  void setCurrentUser(std::shared_ptr<SBInstagramUser> user);

  SBInstagramConfiguration configuration_;
  SBCache& cache_;
  std::shared_ptr<SBHTTPClient> httpClient_;
  std::shared_ptr<SBInstagramWebSignIn> webSignIn_;
  std::shared_ptr<SBInstagramUser> currentUser_;
};
