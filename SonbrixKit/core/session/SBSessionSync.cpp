// Keeping the signed-in user's profile in step with this device: its push endpoint
// and its device id, each sent once per sign-in and again when its value changes
// (not on every change of the user's record).
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBSonbrixProvider.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"

using platform::reactive::Signal;

namespace {
// Empty texts are dropped before the comparison, so a value that is cleared and then set again to
// the same text, A, empty, A, passes on only once.
Signal presentTexts(const Signal& texts) {
  return texts.filter([](const QVariant& text) { return !text.toString().isEmpty(); }).distinctUntilChanged();
}
}  // namespace

void SBSession::dataSync() {
  const auto& manager = registry_->sonbrixManager();
  // Without a configured service there is nobody to keep in step.
  if (!manager || registry_->provider()->baseURL().isEmpty()) return;
  // Fills the configuration cache the lists of this app's posts read.
  synchronisation_.add(manager->configGet().subscribe({}));
  // Sign-outs are filtered out, so the combined signals below keep pairing with the last signed-in
  // user even after a sign-out. The send methods therefore check user() themselves.
  const Signal signedInUsers =
      userSignal().filter([](const QVariant& user) { return user.value<std::shared_ptr<QXKUser>>() != nullptr; });
  // The session holds these subscriptions in synchronisation_, so a strong capture would keep it
  // alive through its own member.
  const auto weak = weak_from_this();
  // A sign-out ends the sign-in: the next one sends both again.
  synchronisation_.add(userSignal().subscribeNext([weak](const QVariant& user) {
    const auto self = weak.lock();
    if (!self || user.value<std::shared_ptr<QXKUser>>()) return;
    self->forgetSent(self->pushTokenSent_);
    self->forgetSent(self->deviceIDSent_);
  }));
  synchronisation_.add(Signal::combineLatest({presentTexts(settings().pushTokenSignal()), signedInUsers})
                           .subscribeNext([weak](const QVariant& pair) {
                             // Index 0 is the text, following the order given to combineLatest.
                             // The user in the pair only serves as a trigger.
                             if (const auto self = weak.lock()) self->sendPushToken(pair.toList().value(0).toString());
                           }));
  synchronisation_.add(Signal::combineLatest({presentTexts(settings().deviceIDFVSignal()), signedInUsers})
                           .subscribeNext([weak](const QVariant& pair) {
                             if (const auto self = weak.lock()) self->sendDeviceID(pair.toList().value(0).toString());
                           }));
}

// Claims a send: true means the caller must make the request, false that the same user and value
// were already claimed. Comparing and storing under one lock keeps two threads from both claiming.
// Only the latest fact is kept: for one user, tokens A, A, B give true, false, true, and a return
// to A gives true again.
bool SBSession::markSent(SentFact& slot, const SentFact& fact) {
  std::lock_guard lock(sentMutex_);
  if (slot == fact) return false;
  slot = fact;
  return true;
}

void SBSession::forgetSent(SentFact& slot) {
  std::lock_guard lock(sentMutex_);
  slot = {};
}

// Only an endpoint the profile does not carry yet is sent.
void SBSession::sendPushToken(const QString& pushToken) {
  const auto user = this->user();
  if (!user || user->pushToken == pushToken) return;
  // Claimed before the request starts, so changes of the user's record that arrive while it is
  // under way do not send it again.
  if (!markSent(pushTokenSent_, {user->userId, pushToken})) return;
  // A separate record carries the change, so the signed-in user's own record keeps its old token
  // until the request succeeds.
  auto patch = std::make_shared<QXKUser>();
  patch->userId = user->userId;
  patch->pushToken = pushToken;
  registry_->sonbrixManager()
      ->userPatch(patch)
      .deliverOn(environment_.mainScheduler)
      .subscribe({.next =
                      [weak = weak_from_this(), pushToken](const QVariant&) {
                        const auto self = weak.lock();
                        const auto user = self ? self->user() : nullptr;
                        if (!user) return;
                        user->pushToken = pushToken;
                        user->save(*self->environment_.cache, *self->environment_.keychain);
                      },
                  .error =
                      [weak = weak_from_this()](const Error& error) {
                        SBLog("ERROR", QStringLiteral("Failed to update push token %1").arg(error.description()));
                        // Releases the claim so that the token can be sent again. Nothing is
                        // retried here: the next attempt comes with the next change of the token
                        // or the user's record.
                        if (const auto self = weak.lock()) self->forgetSent(self->pushTokenSent_);
                      },
                  .completed = {}});
}

// Unlike the push token, the id is not compared with the profile first, so the claim in
// deviceIDSent_ alone prevents repeats, and each new sign-in sends it once more even if it is
// unchanged.
void SBSession::sendDeviceID(const QString& deviceID) {
  const auto user = this->user();
  if (!user) return;
  if (!markSent(deviceIDSent_, {user->userId, deviceID})) return;
  QXKUser patch;
  patch.userId = user->userId;
  registry_->sonbrixManager()
      ->userPatchDeviceIDFV(patch, deviceID)
      .deliverOn(environment_.mainScheduler)
      .subscribe({.next =
                      [weak = weak_from_this()](const QVariant&) {
                        const auto self = weak.lock();
                        if (const auto user = self ? self->user() : nullptr) {
                          user->save(*self->environment_.cache, *self->environment_.keychain);
                        }
                      },
                  .error =
                      [weak = weak_from_this()](const Error& error) {
                        SBLog("ERROR", QStringLiteral("Failed to update device IDFV %1").arg(error.description()));
                        // As with the push token, a failure only reopens the slot for the next
                        // change to try again.
                        if (const auto self = weak.lock()) self->forgetSent(self->deviceIDSent_);
                      },
                  .completed = {}});
}
