#pragma once

#include "SonbrixKit/core/foundation/SBTask.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/foundation/Error.h"
#include "platform/reactive/Signal.h"

#include <functional>
#include <memory>
#include <optional>

class SBAuthable;
class SBContent;
class SBNavigateableBaseViewModel;
class SBSessionModel;
class SBSharedResult;
class SBShareSignIn;
class SBViewManager;
namespace platform::ui {
class ViewController;
}

// The library's one way to turn a content record into a post on the service: it
// checks who is signed in, runs the session's upload (which creates the post and
// sends its media) and answers an SBSharedResult. Signal forms send one result
// (as std::shared_ptr<SBSharedResult>) and are cold: each subscription uploads anew,
// and disposing of it cancels the upload. Completion forms run at once and get
// exactly one of a result and an error; a user cancel becomes a canceled result.
// Main thread.
class SBShareDialog {
 public:
  using Error = platform::foundation::Error;
  using Progress = SBSession::UploadProgress;
  using Completion = std::function<void(std::shared_ptr<SBSharedResult> result, std::optional<Error> error)>;

  // The dialog only refers to `session`: the caller, or for the dialog kept in the
  // session's registry the session itself, keeps it alive. Once it is gone every
  // share fails as it does without a signed-in user.
  SBShareDialog(const std::shared_ptr<SBSession>& session, std::shared_ptr<SBShareSignIn> signIn);

  // The dialog of the shared session; null while the library is not configured.
  static std::shared_ptr<SBShareDialog> sharedInstance();
  // The dialog kept in `session`'s registry, made on first use with the sign-in
  // installed by `setSharedSignIn`.
  static std::shared_ptr<SBShareDialog> forSession(const std::shared_ptr<SBSession>& session);
  // The program's sign-in for the dialogs; installed at start, before any share.
  static void setSharedSignIn(std::shared_ptr<SBShareSignIn> signIn);

  std::shared_ptr<SBSession> session() const { return session_.lock(); }
  const std::shared_ptr<SBShareSignIn>& signIn() const { return signIn_; }

  // Fails with the session's "no active session" unless a registered user is signed in.
  platform::reactive::Signal shareWithContent(const std::shared_ptr<SBContent>& content, Progress progress) const;
  // Registers an anonymous user first when nobody is signed in.
  platform::reactive::Signal shareAnonymouslyWithContent(const std::shared_ptr<SBContent>& content,
                                                         Progress progress) const;

  // Without a registered user the completion gets "Action not possible" at once and
  // no task is answered.
  std::shared_ptr<SBTask> shareWithContent(const std::shared_ptr<SBContent>& content, Completion completion,
                                           Progress progress) const;
  // Signs the user in from `presenter` when needed; the content is featured with the
  // signed-in user.
  std::shared_ptr<SBTask> shareFromViewController(const std::shared_ptr<platform::ui::ViewController>& presenter,
                                                  const std::shared_ptr<SBContent>& content, Completion completion,
                                                  Progress progress) const;
  void shareAnonymouslyWithContent(const std::shared_ptr<SBContent>& content, Completion completion,
                                   Progress progress) const;
  // Runs `upload` (whose values are the session's upload results) at once and
  // reports its result, filled from `content`, through `completion`.
  static std::shared_ptr<SBTask> upload(const platform::reactive::Signal& upload,
                                        const std::shared_ptr<const SBContent>& content, Completion completion);
  // Runs a signal of shared results at once, reporting through `completion`.
  static std::shared_ptr<SBTask> report(const platform::reactive::Signal& results, Completion completion);

  // Screen flows for a host: sign in where the network needs it, present the
  // network's post screen in a modal share stack over `presenter`, and report the
  // post screen's result; a closed screen reports a canceled result. A failed
  // sign-in presents nothing. The post screen is the program's screen for the
  // network's view model.
  enum class Network { Sonbrix, Vine, Instagram };
  using PostViewModelMaker = std::function<std::shared_ptr<SBNavigateableBaseViewModel>(
      std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content,
      std::shared_ptr<SBViewManager> viewManager)>;
  // Each network's share feature installs the view model of its post screen; the
  // service's is installed by `installSonbrixPostViewModel`.
  static void installPostViewModel(Network network, PostViewModelMaker maker);
  static void installSonbrixPostViewModel();
  // The Vine client whose sign-in the Vine flow waits for.
  static void setVineSession(std::shared_ptr<SBAuthable> session);
  // The Instagram client; without one the Instagram flow says it is unavailable.
  static void setInstagramClient(std::shared_ptr<SBAuthable> client);

  void shareToSonbrixFromViewController(const std::shared_ptr<platform::ui::ViewController>& presenter,
                                        const std::shared_ptr<SBContent>& content, Completion completion) const;
  void shareToVineFromViewController(const std::shared_ptr<platform::ui::ViewController>& presenter,
                                     const std::shared_ptr<SBContent>& content, Completion completion) const;
  void shareToInstagramFromViewController(const std::shared_ptr<platform::ui::ViewController>& presenter,
                                          const std::shared_ptr<SBContent>& content, Completion completion) const;
  // Runs `flow`; when it ends, `presenter` first dismisses what it presents, then
  // the result or error reaches `completion` as in the completion forms.
  static std::shared_ptr<SBTask> dimissControllerOnFinish(
      const std::shared_ptr<platform::ui::ViewController>& presenter, const platform::reactive::Signal& flow,
      Completion completion);

 private:
  platform::reactive::Signal anonymousUpload(const std::shared_ptr<SBContent>& content, Progress progress) const;
  // Signs in (`signedIn`), then presents the network's post screen over `presenter`
  // and follows its result.
  platform::reactive::Signal postScreenFlow(Network network, const platform::reactive::Signal& signedIn,
                                            const std::shared_ptr<platform::ui::ViewController>& presenter,
                                            const std::shared_ptr<SBContent>& content) const;
  static platform::reactive::Signal mapped(const platform::reactive::Signal& upload,
                                           const std::shared_ptr<const SBContent>& content);

  std::weak_ptr<SBSession> session_;
  std::shared_ptr<SBShareSignIn> signIn_;
};
