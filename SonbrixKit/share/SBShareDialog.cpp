/*
 * Runs uploads for a session and turns their answers into SBSharedResult values. The signal forms
 * check the session when subscribed to, start the upload and pass its values through mapped. The
 * completion forms build a similar signal and hand it to upload, which maps it and lets report
 * start a task and call the completion. The session is held weakly and locked for each share,
 * while the sign-in is copied from a shared slot when a session's dialog is first made.
 */
#include "SonbrixKit/share/SBShareDialog.h"

#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBPhotoResult.h"
#include "SonbrixKit/core/records/SBVideoResult.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/share/SBShareSignIn.h"
#include "SonbrixKit/share/SBSharedResult.h"

#include <mutex>

using platform::reactive::Signal;

namespace {

// Guards sharedSignIn alone, which is written by setSharedSignIn and read when forSession makes a
// dialog.
std::mutex sharedSignInMutex;
std::shared_ptr<SBShareSignIn> sharedSignIn;

// The upload's answer, whichever kind of post it created.
const SBResult* uploadResult(const QVariant& value) {
  // A variant gives a null pointer when asked for a type it does not hold, so each type is tried
  // in turn, the plain result last. The raw pointer returned is owned by the variant and is good
  // only while that variant lives.
  if (const auto photo = value.value<std::shared_ptr<SBPhotoResult>>()) return photo.get();
  if (const auto video = value.value<std::shared_ptr<SBVideoResult>>()) return video.get();
  return value.value<std::shared_ptr<SBResult>>().get();
}

// The code is compared together with the domain, since another domain may use the same number for
// something else.
bool isUserCancel(const platform::foundation::Error& error) {
  return error.domain == SBSessionError::shared().domain() && error.code == SBSessionError::userCanceledActionCode;
}

}  // namespace

// The session is stored weakly because its registry may own this dialog; a strong pointer back
// would form a cycle that keeps both alive for good.
SBShareDialog::SBShareDialog(const std::shared_ptr<SBSession>& session, std::shared_ptr<SBShareSignIn> signIn)
    : session_(session), signIn_(std::move(signIn)) {}

std::shared_ptr<SBShareDialog> SBShareDialog::sharedInstance() { return forSession(SBSession::sharedInstance()); }

std::shared_ptr<SBShareDialog> SBShareDialog::forSession(const std::shared_ptr<SBSession>& session) {
  if (!session) return nullptr;
  const std::shared_ptr<SBRegistry>& registry = session->registry();
  if (!registry->shareDialog()) {
    std::scoped_lock lock(sharedSignInMutex);
    // The sign-in is copied into the dialog here, so a later setSharedSignIn reaches only dialogs
    // not yet made.
    registry->setShareDialog(std::make_shared<SBShareDialog>(session, sharedSignIn));
  }
  return registry->shareDialog();
}

void SBShareDialog::setSharedSignIn(std::shared_ptr<SBShareSignIn> signIn) {
  std::scoped_lock lock(sharedSignInMutex);
  sharedSignIn = std::move(signIn);
}

Signal SBShareDialog::mapped(const Signal& upload, const std::shared_ptr<const SBContent>& content) {
  return upload.map([content](const QVariant& value) -> QVariant {
    const SBResult* result = uploadResult(value);
    // An answer with no known result inside still goes on as a value, a null shared result, rather
    // than as an error.
    if (!result) return QVariant::fromValue(std::shared_ptr<SBSharedResult>());
    const auto shared = SBSharedResult::fromResult(*result);
    // The content is dereferenced unchecked and must not be null; the captured pointer keeps it
    // alive until the upload answers.
    shared->withContent(*content);
    return QVariant::fromValue(shared);
  });
}

Signal SBShareDialog::shareWithContent(const std::shared_ptr<SBContent>& content, Progress progress) const {
  // Capturing the weak pointer lets an unused signal outlive the session without holding it; a
  // subscription after the session is gone gets the error.
  return Signal::defer([weakSession = session_, content, progress] {
    const auto session = weakSession.lock();
    if (!session || !session->userIsRegisterd()) return Signal::error(SBSessionError::noActiveSession());
    return mapped(session->upload(content, progress), content);
  });
}

Signal SBShareDialog::anonymousUpload(const std::shared_ptr<SBContent>& content, Progress progress) const {
  return Signal::defer([weakSession = session_, content, progress] {
    const auto session = weakSession.lock();
    if (!session) return Signal::error(SBSessionError::noActiveSession());
    // Tests isLoggedIn, not userIsRegisterd as shareWithContent does: whoever is signed in uploads
    // as they are, and only with nobody signed in is a user registered.
    if (session->isLoggedIn()) return session->upload(content, progress);
    // Registration values are dropped so that mapped never takes one for an upload result. The
    // upload starts once registration completes; if it fails, its error goes out and nothing is
    // uploaded.
    return session->registerAnonymously().ignoreValues().then(
        [session, content, progress] { return session->upload(content, progress); });
  });
}

Signal SBShareDialog::shareAnonymouslyWithContent(const std::shared_ptr<SBContent>& content, Progress progress) const {
  return mapped(anonymousUpload(content, std::move(progress)), content);
}

std::shared_ptr<SBTask> SBShareDialog::report(const Signal& results, Completion completion) {
  auto task = SBTask::taskFrom(
      results,
      [completion](const QVariant& value) {
        if (completion) completion(value.value<std::shared_ptr<SBSharedResult>>(), std::nullopt);
      },
      [completion](const Error& error) {
        if (!completion) return;
        // Only the session's own cancel code becomes a result; other errors reach the completion
        // unchanged, with a null result.
        if (isUserCancel(error)) {
          completion(SBSharedResult::canceled(), std::nullopt);
        } else {
          completion(nullptr, error);
        }
      });
  task->resume();
  return task;
}

std::shared_ptr<SBTask> SBShareDialog::upload(const Signal& upload, const std::shared_ptr<const SBContent>& content,
                                              Completion completion) {
  return report(mapped(upload, content), std::move(completion));
}

std::shared_ptr<SBTask> SBShareDialog::shareWithContent(const std::shared_ptr<SBContent>& content,
                                                        Completion completion, Progress progress) const {
  const auto session = session_.lock();
  if (!session || !session->userIsRegisterd()) {
    if (completion) completion(nullptr, SBSessionError::actionNotPossible());
    return nullptr;
  }
  return upload(session->upload(content, std::move(progress)), content, std::move(completion));
}

std::shared_ptr<SBTask> SBShareDialog::shareFromViewController(
    const std::shared_ptr<platform::ui::ViewController>& presenter, const std::shared_ptr<SBContent>& content,
    Completion completion, Progress progress) const {
  const auto session = session_.lock();
  // Runs only after sign-in has completed, so the user read here is the one just signed in. With
  // no session the chain fails before this step, which is why the pointer is not checked. The
  // caller's content record itself is changed.
  const auto featuredUpload = [session, content, progress] {
    if (const auto user = session->user()) {
      content->featuredSocialNetwork = std::make_shared<SBSocialNetworkUser>(user->socialNetworkUser());
    }
    return session->upload(content, progress);
  };
  Signal signedIn;
  if (!session) {
    signedIn = Signal::error(SBSessionError::noActiveSession());
  } else if (session->isLoggedIn()) {
    // An empty signal completes at once, so the upload follows without a sign-in screen.
    signedIn = Signal::empty();
  } else if (signIn_) {
    signedIn = signIn_->authenticateWithSonbrix(presenter).ignoreValues();
  } else {
    signedIn = Signal::error(SBSessionError::actionNotPossible());
  }
  return upload(signedIn.then(featuredUpload), content, std::move(completion));
}

void SBShareDialog::shareAnonymouslyWithContent(const std::shared_ptr<SBContent>& content, Completion completion,
                                                Progress progress) const {
  // The task is dropped, so the caller has no handle for canceling this upload.
  upload(anonymousUpload(content, std::move(progress)), content, std::move(completion));
}
