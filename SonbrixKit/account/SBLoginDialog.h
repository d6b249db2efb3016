#pragma once

#include "SonbrixKit/account/SBLoginOptions.h"
#include "SonbrixKit/account/SBSonbrixLoginResult.h"
#include "SonbrixKit/core/foundation/SBTask.h"
#include "SonbrixKit/share/SBShareSignIn.h"

#include <functional>
#include <memory>

class QXKUser;
class SBSession;
class SBUserLoginController;

// The host's way to a signed-in user. `authenticateWithSonbrix` answers at once for a
// registered user and otherwise presents the profile login form; the login
// container is built for the host's own sign-in pages. The two never mix: the
// operation called decides. Main thread.
class SBLoginDialog : public SBShareSignIn, public std::enable_shared_from_this<SBLoginDialog> {
 public:
  using LoginResult = std::function<void(const SBSonbrixLoginResult& result)>;
  using UserCompletion = std::function<void(const std::shared_ptr<QXKUser>& user,
                                            const std::optional<platform::foundation::Error>& error)>;

  // The one dialog of the process, over the shared session of the moment; its first
  // use starts fetching the post categories in the background.
  static std::shared_ptr<SBLoginDialog> sharedInstance();
  // A null session stands for the shared session at each call.
  explicit SBLoginDialog(std::shared_ptr<SBSession> session = nullptr);

  std::shared_ptr<SBSession> session() const;

  // Sends the signed-in user and completes. Without a registered user (none, or an
  // anonymous one) it presents the profile login form from `presenter`; the user or
  // the form's error (user-cancelled when closed) arrives only once the form is gone.
  platform::reactive::Signal authenticateWithSonbrix(
      const std::shared_ptr<platform::ui::ViewController>& presenter) override;
  // The same, started at once; the task may be cancelled.
  std::shared_ptr<SBTask> authenticateWithSonbrix(const std::shared_ptr<platform::ui::ViewController>& presenter,
                                                  UserCompletion completion);

  // The login container; the host shows it and removes it from inside `loginResult`.
  std::shared_ptr<SBUserLoginController> createLoginControllerWithOptions(const SBLoginOptions& options,
                                                                          LoginResult loginResult) const;
  std::shared_ptr<SBUserLoginController> createLoginControllerWithDictionary(const QVariantMap& dictionary,
                                                                             LoginResult loginResult) const;

 private:
  std::shared_ptr<SBSession> session_;
};
