// The session's account operations: sign-in, registration, anonymous accounts,
// password reset, sign-out, closing the account and profile updates.
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBAccessToken.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/security/KeychainStore.h"

#include <utility>

using platform::reactive::Signal;

namespace {
// Null when the variant holds something else, which acceptAccount and connectUser both check for.
std::shared_ptr<SBAccessToken> tokenOf(const QVariant& value) { return value.value<std::shared_ptr<SBAccessToken>>(); }
}  // namespace

// The checks run at subscription, so they judge the state at that moment and not when the signal
// was made. An anonymous user may log in; a registered one has to log out first.
Signal SBSession::loginWithEmail(const QString& email, const QString& password) {
  return Signal::defer([weak = weak_from_this(), email, password] {
    const auto self = weak.lock();
    if (!self) return Signal::empty();
    if (self->userIsRegisterd()) return Signal::error(SBSessionError::actionNotPossible());
    if (!isValidEmail(email)) return Signal::error(SBSessionError::notAnEmail());
    const auto answer = self->registry_->sonbrixManager()->userLogin(email, password);
    return self->accepting(self->connectUser(answer, QString(), std::nullopt));
  });
}

// The task is only prepared by taskFrom; resume starts the work, and with it the checks inside the
// deferred signal.
std::shared_ptr<SBTask> SBSession::loginWithEmail(const QString& email, const QString& password,
                                                  Completion completion) {
  auto task = SBTask::taskFrom(loginWithEmail(email, password), std::move(completion));
  task->resume();
  return task;
}

// Only sends the request and takes the answer in. Whether someone is registered already and
// whether the address has the right shape is asked by the completion form, before it makes this
// signal.
Signal SBSession::registerWithEmail(const QString& email, const QString& password, const QString& username,
                                    const std::optional<QDate>& birthday) {
  return Signal::defer([weak = weak_from_this(), email, password, username, birthday] {
    const auto self = weak.lock();
    if (!self) return Signal::empty();
    const auto answer = self->registry_->sonbrixManager()->userRegister(email, password);
    return self->accepting(self->connectUser(answer, username, birthday));
  });
}

std::shared_ptr<SBTask> SBSession::registerWithEmail(const QString& email, const QString& password,
                                                     const QString& username, const std::optional<QDate>& birthday,
                                                     Completion completion) {
  // Refused before any task exists, so the caller gets a null task and has its error before this
  // returns.
  if (userIsRegisterd()) return rejected(SBSessionError::alreadyLoggedIn(), completion);
  if (!isValidEmail(email)) return rejected(SBSessionError::notAnEmail(), completion);
  auto task = SBTask::taskFrom(registerWithEmail(email, password, username, birthday), std::move(completion));
  task->resume();
  return task;
}

// Stricter than loginWithEmail: an anonymous user counts as signed in too, so a second anonymous
// account is not made over the first.
Signal SBSession::registerAnonymously() {
  return Signal::defer([weak = weak_from_this()] {
    const auto self = weak.lock();
    if (!self) return Signal::empty();
    if (self->isLoggedIn()) return Signal::error(SBSessionError::actionNotPossible());
    return self->registry_->sonbrixManager()
        ->userRegisterAnonymously()
        .deliverOn(self->environment_.mainScheduler)
        .doNext([weak](const QVariant& value) {
          // Analytics are not told here; the completion form does that itself.
          if (const auto self = weak.lock()) self->acceptAccount(tokenOf(value), false);
        });
  });
}

std::shared_ptr<SBTask> SBSession::registerAnonymously(Completion completion) {
  // Runs after the inner step has accepted the account, so the session already holds the user when
  // analytics hear the id.
  const Signal identified = registerAnonymously().doNext([](const QVariant& value) {
    if (const auto answer = tokenOf(value); answer && answer->user) QXAAnalytics::identify(answer->user->userId);
  });
  auto task = SBTask::taskFrom(identified, std::move(completion));
  task->resume();
  return task;
}

// Changes nothing in the session, so the answer does not pass through accepting.
Signal SBSession::forgotPasswordForEmail(const QString& email) const {
  return registry_->sonbrixManager()->userForgotPassword(email);
}

std::shared_ptr<SBTask> SBSession::forgotPasswordForEmail(const QString& email, Completion completion) const {
  if (!isValidEmail(email)) return rejected(SBSessionError::notAnEmail(), completion);
  auto task = SBTask::taskFrom(forgotPasswordForEmail(email), std::move(completion));
  task->resume();
  return task;
}

// Calls back at once, on the caller's thread, and returns null because there is nothing to cancel.
// Callers of the completion forms must expect a null task.
std::shared_ptr<SBTask> SBSession::rejected(const Error& error, const Completion& completion) {
  if (completion) completion(QVariant(), error);
  return nullptr;
}

// Moves to the main scheduler first, because acceptAccount changes the session's state. The change
// happens before the value travels on, so a subscriber that receives it finds the session signed
// in.
Signal SBSession::accepting(const Signal& answer) {
  return answer.deliverOn(environment_.mainScheduler).doNext([weak = weak_from_this()](const QVariant& value) {
    if (const auto self = weak.lock()) self->acceptAccount(tokenOf(value), true);
  });
}

// The token goes in before the user, because assigning the user fires signals that ask isLoggedIn.
// The other way round, userIsActiveUser would send 0 for the person just signed in and not correct
// it until the next assignment.
void SBSession::acceptAccount(const std::shared_ptr<SBAccessToken>& answer, bool identify) {
  if (!answer) return;
  applyAccessToken(answer->token);
  applyUser(answer->user);
  // The user was saved by applyUser; the token is stored separately here, so that restore finds
  // both at the next start.
  SBAccessToken::cacheToken(answer->token, *environment_.cache);
  if (identify) QXAAnalytics::identify(answer->user ? answer->user->userId : QString());
}

// Decided when subscribed: a new account is named (and dated) only when the session
// already holds a user with linked services, or a name was given.
Signal SBSession::connectUser(const Signal& answer, const QString& username, const std::optional<QDate>& birthday) {
  return Signal::defer([weak = weak_from_this(), answer, username, birthday] {
    const auto self = weak.lock();
    if (!self) return Signal::empty();
    const auto current = self->user();
    if (current && current->isSonBrixUser()) return answer;
    // Tests for null, not for empty: login passes a null name and so asks for no naming, whereas
    // an empty but non-null name counts as given.
    const bool completes = (current && !current->services.isEmpty()) || !username.isNull();
    if (!completes) return answer;
    return answer.deliverOn(self->environment_.mainScheduler)
        .flattenMap([weak, username, birthday](const QVariant& value) {
          const auto self = weak.lock();
          const auto token = tokenOf(value);
          // An answer without a token record or user cannot be patched and goes on unchanged.
          if (!self || !token || !token->user) return Signal::value(value);
          return self->patched(token, username, birthday);
        });
  });
}

// A name conflict still signs the new account in, unnamed.
Signal SBSession::patched(const std::shared_ptr<SBAccessToken>& answer, const QString& username,
                          const std::optional<QDate>& birthday) {
  answer->user->username = username;
  // Has to come before userPatch, so that the request goes out with the new account's token.
  // Analytics wait for the second acceptance in accepting.
  acceptAccount(answer, false);
  if (birthday) answer->user->setUserDOB(*birthday);
  const QString token = answer->token;
  return registry_->sonbrixManager()
      ->userPatch(answer->user)
      .deliverOn(environment_.mainScheduler)
      .map([token](const QVariant& user) {
        // The patch answers with a user only, so a new record joins that user to the token from
        // the first answer. Without the token, the second acceptance would sign the person out
        // again.
        auto renamed = std::make_shared<SBAccessToken>();
        renamed->user = user.value<std::shared_ptr<QXKUser>>();
        renamed->token = token;
        return QVariant::fromValue(renamed);
      })
      .catchError([answer](const Error& error) {
        // Domain and code must both match, since the same number can mean something else in
        // another domain. A conflict passes the first answer on as a success; other errors reach
        // the subscriber.
        const bool conflict = error.domain == SBError::shared().domain() && error.code == SBError::conflictCode;
        return conflict ? Signal::value(QVariant::fromValue(answer)) : Signal::error(error);
      });
}

// The token is read and the request started before endActiveSession clears it. Signing out here
// does not depend on the answer: a failure is only logged.
void SBSession::logout() {
  registry_->sonbrixManager()
      ->userLogout(accessToken())
      .subscribe({.next = {},
                  .error =
                      [](const Error& error) {
                        SBLog("ERROR", QStringLiteral("Failed to log out %1").arg(error.description()));
                      },
                  .completed = {}});
  endActiveSession();
  QXAAnalytics::identify(QString());
}

// Main thread, as the list has no lock. The list holds weak references, so it does not keep
// finished tasks alive, and expired entries are swept out each time a task is added.
std::shared_ptr<SBTask> SBSession::startSignedInTask(const Signal& work, Completion completion) const {
  auto task = SBTask::taskFrom(work, std::move(completion));
  std::erase_if(signedInTasks_, [](const std::weak_ptr<SBTask>& each) { return each.expired(); });
  // Listed before it is resumed, so a sign-out that happens while it starts still finds and
  // cancels it.
  signedInTasks_.push_back(task);
  task->resume();
  return task;
}

// Registers each subscription rather than the signal, so subscribing twice gives two entries that
// sign-out disposes of. Without a session the subscriber gets an error, not a silent end.
Signal SBSession::signedInWork(const Signal& work) const {
  return Signal::create([weak = weak_from_this(), work](const platform::reactive::Subscriber& subscriber) {
    const auto self = weak.lock();
    if (!self) {
      subscriber.sendError(SBSessionError::noActiveSession());
      return platform::reactive::Disposable();
    }
    {
      std::lock_guard lock(self->signedInWorkMutex_);
      // Added before the work is subscribed to, so a sign-out in between already reaches it.
      self->signedInWork_.add(subscriber.disposable());
    }
    // Sign-out disposes on the main scheduler too, so no event is delivered after it.
    work.deliverOn(self->environment_.mainScheduler).subscribe(subscriber);
    return platform::reactive::Disposable();
  });
}

// If user 7 saves a bio, signs out and 9 signs in before the answer arrives, the record of 7 is
// dropped here and 9 stays in place. Main thread, as it calls applyUser directly.
void SBSession::applyUserOf(const QString& profileId, std::shared_ptr<QXKUser> user) {
  if (userIsLoggedInUser(profileId)) applyUser(std::move(user));
}

void SBSession::endActiveSession() {
  // The list is emptied before the loop, so a task that is started while others are being
  // cancelled goes into the new list and does not disturb the iteration.
  for (const auto& each : std::exchange(signedInTasks_, {})) {
    if (const auto task = each.lock()) task->cancel();
  }
  // Swapped out under the lock but disposed after it, because disposing can run code that
  // subscribes to signedInWork and would wait for the same mutex. The fresh container serves the
  // next sign-in.
  platform::reactive::CompoundDisposable ended;
  {
    std::lock_guard lock(signedInWorkMutex_);
    ended = std::exchange(signedInWork_, platform::reactive::CompoundDisposable());
  }
  ended.dispose();
  // The stored user is removed separately because applyUser saves nothing for a null user. That
  // call still empties the session cache and tells observers that nobody is signed in.
  QXKUser::clear(*environment_.cache);
  applyUser(nullptr);
  SBAccessToken::clearCache(*environment_.cache);
  applyAccessToken(QString());
}

std::optional<QString> SBSession::lastEmailUsed() const { return QXKUser::lastEmailUsed(*environment_.keychain); }

// Open to anonymous users as well, since only isLoggedIn is asked.
Signal SBSession::deleteUserAccount() {
  return Signal::defer([weak = weak_from_this()] {
    const auto self = weak.lock();
    if (!self) return Signal::empty();
    if (!self->isLoggedIn()) return Signal::error(SBSessionError::actionNotPossible());
    return self->registry_->sonbrixManager()
        ->userCloseAccount(self->user()->userId)
        .deliverOn(self->environment_.mainScheduler)
        .doCompleted([weak] {
          // Tied to completion, so an error leaves the person signed in with user and token
          // untouched. Delivery on the main scheduler comes first because endActiveSession must
          // run there.
          if (const auto self = weak.lock()) self->endActiveSession();
        });
  });
}

std::shared_ptr<SBTask> SBSession::updateUsernameAndBio(const QString& username, const QString& bio,
                                                        Completion completion) {
  // The function captures by reference, which holds because updateProfile calls it before
  // returning and does not keep it.
  return updateProfile(
      [&](QXKUser& patch) {
        patch.username = username;
        patch.bio = bio;
      },
      std::move(completion));
}

std::shared_ptr<SBTask> SBSession::updateUsernameAndBio(const QString& username, const QString& bio,
                                                        const QList<std::shared_ptr<QXKService>>& services,
                                                        const QStringList& instruments,
                                                        const std::optional<QDate>& birthday, Completion completion) {
  return updateProfile(
      [&](QXKUser& patch) {
        patch.username = username;
        patch.bio = bio;
        patch.services = services;
        patch.instruments = instruments;
        // Without a birthday the patch carries no date, so this form does not ask for the date to
        // change.
        if (birthday) patch.setUserDOB(*birthday);
      },
      std::move(completion));
}

std::shared_ptr<SBTask> SBSession::updateServices(const QList<std::shared_ptr<QXKService>>& services,
                                                  Completion completion) {
  return updateProfile([&](QXKUser& patch) { patch.services = services; }, std::move(completion));
}

std::shared_ptr<SBTask> SBSession::updateInstruments(const QStringList& instruments, Completion completion) {
  return updateProfile([&](QXKUser& patch) { patch.instruments = instruments; }, std::move(completion));
}

// A patch holds the user's id and only the fields to change.
std::shared_ptr<SBTask> SBSession::updateProfile(const std::function<void(QXKUser& patch)>& fill,
                                                 Completion completion) {
  // Anonymous users are refused too, with a null task as in the other early refusals.
  if (!userIsRegisterd()) return rejected(SBSessionError::actionNotPossible(), completion);
  auto patch = std::make_shared<QXKUser>();
  patch->userId = user()->userId;
  fill(*patch);
  // The id is captured from the patch, so applyUserOf compares the answer with the person who
  // asked and not with whoever is signed in when it arrives. As in accepting, the session takes
  // the user in before the completion is called.
  const Signal updated = registry_->sonbrixManager()
                             ->userPatch(patch)
                             .deliverOn(environment_.mainScheduler)
                             .doNext([weak = weak_from_this(), profileId = patch->userId](const QVariant& value) {
                               if (const auto self = weak.lock())
                                 self->applyUserOf(profileId, value.value<std::shared_ptr<QXKUser>>());
                             });
  return startSignedInTask(updated, std::move(completion));
}

// The API manager makes the signed-in user's own record the session's user.
std::shared_ptr<SBTask> SBSession::fetchUserForId(const QString& profileId, Completion completion) {
  // Accepts the id of any profile and does not ask for a login, but still counts as the signed-in
  // person's work: signing out cancels it, and its completion is then not called.
  return startSignedInTask(registry_->sonbrixManager()->userGet(profileId), std::move(completion));
}
