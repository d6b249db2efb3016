/*
 * Passes analytics calls on to the host's delegate through one shared facade. The static calls
 * look the facade up and do nothing further while it is missing; the instance methods queue the
 * delivery on the serial scheduler by way of handOver. The mutex guards only the delegate pointer,
 * which the setter and the queued deliveries can touch from different threads.
 */
#include "SonbrixKit/core/analytics/QXAAnalytics.h"

#include "SonbrixKit/core/analytics/QXAUtil.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/Signal.h"

#include <QDateTime>

#include <atomic>

namespace {
// Atomic because tracking threads may read it while configureHostTrack sets it. It points to that
// function's static object.
std::atomic<QXAAnalytics*> shared = nullptr;
}  // namespace

QXAAnalytics& QXAAnalytics::configureHostTrack() {
  static QXAAnalytics facade;
  shared = &facade;
  return facade;
}

QXAAnalytics* QXAAnalytics::sharedInstance() {
  QXAAnalytics* facade = shared;
  if (!facade) SBLog("ERROR", QStringLiteral("Call sharedInstanceWithToken first"));
  return facade;
}

void QXAAnalytics::trackEvent(const QString& event, const std::optional<QVariantMap>& properties) {
  if (QXAAnalytics* facade = sharedInstance()) facade->trackEventProperties(event, properties);
}

void QXAAnalytics::trackEvent(const QString& event) { trackEvent(event, std::nullopt); }

void QXAAnalytics::identify(const QString& userId) {
  if (QXAAnalytics* facade = sharedInstance()) facade->identifyUser(userId);
}

QXAAnalytics::QXAAnalytics()
    : util_(std::make_unique<QXAUtil>()), scheduler_(platform::reactive::Scheduler::serial(schedulerName)) {}

QXAAnalytics::~QXAAnalytics() = default;

void QXAAnalytics::trackEventProperties(const QString& event, const std::optional<QVariantMap>& properties) {
  SBLog("DEBUG", QStringLiteral("[Analytics] Track event: %1").arg(event));
  // Written on the caller's thread before the handover, so the time is recorded even when there is
  // no delegate.
  platform::foundation::UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), lastTimeActionTakenKey);
  handOver([event, properties](SBAnalyticsDelegate& delegate) { delegate.didTrackEvent(event, properties); });
}

void QXAAnalytics::identifyUser(const QString& userId) {
  handOver([userId](SBAnalyticsDelegate& delegate) { delegate.didIdentifyUserWithID(userId); });
}

// The one-value signal serves only to move the work to the scheduler. The delegate is looked up
// when the work runs, not when it is queued, and the strong pointer keeps it alive during the
// call. The mutex is already released by then, so a delegate may call setDelegate from inside its
// callback.
void QXAAnalytics::handOver(std::function<void(SBAnalyticsDelegate&)> deliver) {
  platform::reactive::Signal::value(QVariant())
      .deliverOn(scheduler_)
      .subscribeNext([this, deliver = std::move(deliver)](const QVariant&) {
        if (const auto receiver = delegate()) deliver(*receiver);
      });
}

bool QXAAnalytics::wifiActive() const { return util_->wifiActive(); }

void QXAAnalytics::flush(Completion completion) { completion(); }

void QXAAnalytics::fetchConfiguration(Completion completion) { completion(); }

void QXAAnalytics::archive(Completion completion) { completion(); }

void QXAAnalytics::setDelegate(std::weak_ptr<SBAnalyticsDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

std::shared_ptr<SBAnalyticsDelegate> QXAAnalytics::delegate() const {
  // Locking a weak_ptr while another thread assigns to it would be a data race, hence the mutex
  // here and in the setter.
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}
