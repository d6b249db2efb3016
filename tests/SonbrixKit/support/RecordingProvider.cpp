/*
 * Answers provider requests from a table of routes and keeps a record of what was asked. A request
 * does its work when its signal is subscribed: it is recorded, matched against the routes, and
 * turned into a signal that parses JSON, fails or stays silent. Routes and records live in one
 * shared state behind a mutex, which both the test and running signals use. Routes must be in
 * place before the subscription they are to answer.
 */
#include "tests/SonbrixKit/support/RecordingProvider.h"

#include "SonbrixKit/core/foundation/SBDictionary.h"
#include "SonbrixKit/core/net/SBJSONSerialization.h"
#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/net/SBOAuthHelper.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::foundation::Error;
using platform::reactive::Signal;

namespace sonbrixtest {

namespace {

// Used on both routes and recorded requests, so "/posts" and "posts" compare as equal. One slash
// at most is removed.
QString withoutLeadingSlash(const QString& path) { return path.startsWith('/') ? path.mid(1) : path; }

std::shared_ptr<const SBOAuthManager> unsignedManager() {
  auto configuration = std::make_shared<SBOAuthConfiguration>(QStringLiteral("client-token"), QString());
  return std::make_shared<SBOAuthManager>(std::make_shared<SBOAuthHelper>(configuration));
}

}  // namespace

QString RecordedRequest::wireQuery() const { return SBDictionary::serializeParams(query); }

ProviderAnswer ProviderAnswer::json(const QByteArray& text) { return {Kind::json, text, std::nullopt}; }

// A missing file fails the test but does not stop it. The request then stays unanswered, so no
// parse error hides the real cause.
ProviderAnswer ProviderAnswer::fixture(const QString& relativePath) {
  QFile file(QStringLiteral(SONBRIXKIT_TESTS_DIR "/") + relativePath);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no fixture " << relativePath.toStdString();
    return never();
  }
  return json(file.readAll());
}

ProviderAnswer ProviderAnswer::error(const Error& error) { return {Kind::error, {}, error}; }

ProviderAnswer ProviderAnswer::never() { return {Kind::never, {}, std::nullopt}; }

// Changes a copy, so an answer kept by the test can be used both with and without a delay.
ProviderAnswer ProviderAnswer::after(double seconds) const {
  ProviderAnswer held = *this;
  held.delaySeconds_ = seconds;
  return held;
}

Signal ProviderAnswer::signalFor(const SBEndpoint& endpoint) const {
  switch (kind_) {
    case Kind::error:
      // error_ is set here, since the error factory is the one place that makes this kind and it
      // passes an error along.
      return Signal::error(*error_);
    case Kind::never:
      return Signal::never();
    case Kind::json:
      break;
  }
  Signal parsed = SBJSONSerialization::parseJSON(json_);
  if (const auto& mapper = endpoint.mapper()) {
    // The mapper is captured as a shared pointer, so it lives as long as the signal does, even if
    // the endpoint is gone.
    return parsed.flattenMap([mapper](const QVariant& json) { return mapper->map(json); });
  }
  return parsed;
}

RecordingProvider::RecordingProvider(std::shared_ptr<platform::reactive::Scheduler> scheduler, QString baseURL)
    : SBSonbrixProvider(std::move(baseURL), nullptr, unsignedManager()), scheduler_(std::move(scheduler)) {}

Signal RecordingProvider::request(std::shared_ptr<const SBEndpoint> endpoint) const {
  // Each subscription records a request of its own, and a signal nobody subscribes to records
  // none. The state is captured instead of this, so the signal may outlive the provider. The token
  // is read when request is called, while routes are looked up at subscription.
  return Signal::defer([state = state_, scheduler = scheduler_, endpoint, token = accessToken()] {
    RecordedRequest recorded{endpoint->HTTPMethod(),
                             withoutLeadingSlash(endpoint->path()),
                             endpoint->headers(),
                             endpoint->parameters(),
                             endpoint->json(),
                             endpoint->cacheInformation(),
                             endpoint->mapper(),
                             token,
                             endpoint};
    std::optional<ProviderAnswer> answer;
    {
      // The lock covers the recording and the choice of an answer. The answer is copied out, so
      // parsing and mapping run without the lock.
      std::lock_guard lock(state->mutex);
      state->requests << recorded;
      for (const Route& route : state->routes) {
        // There is no break: a later match replaces an earlier one, so a test can override a
        // general route by adding another.
        if (route.matches(recorded)) answer = route.answer;
      }
      if (!answer) answer = state->otherwise;
    }
    // The order is a matching route, then the answer for others, then the not-found error.
    const Signal signal = answer ? answer->signalFor(*endpoint)
                                 : Signal::error(SBError::shared().errorWithErrorCode(SBError::notFoundCode));
    // Without a scheduler there is nothing to wait on, so a delay set with after has no effect.
    if (!scheduler) return signal;
    return answer && answer->delaySeconds() > 0 ? signal.delay(answer->delaySeconds(), scheduler)
                                                : signal.deliverOn(scheduler);
  });
}

bool RecordingProvider::Route::matches(const RecordedRequest& request) const {
  if (path != request.path || (!method.isEmpty() && method != request.method)) return false;
  for (auto it = query.begin(); it != query.end(); ++it) {
    // A missing key is ruled out first, so it cannot match through whatever text an invalid value
    // gives. Further entries in the request are ignored: a route with after 42 also takes a
    // request that adds a page size.
    if (!request.query.contains(it.key()) ||
        SBDictionary::textOf(request.query.value(it.key())) != SBDictionary::textOf(it.value())) {
      return false;
    }
  }
  return true;
}

void RecordingProvider::answer(const QString& method, const QString& path, ProviderAnswer answer, QVariantMap query) {
  std::lock_guard lock(state_->mutex);
  state_->routes << Route{method, withoutLeadingSlash(path), std::move(query), std::move(answer)};
}

void RecordingProvider::answerOthers(ProviderAnswer answer) {
  std::lock_guard lock(state_->mutex);
  state_->otherwise = std::move(answer);
}

// Returns a copy made under the lock, so the caller can go through it while other threads add
// requests.
QList<RecordedRequest> RecordingProvider::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

int RecordingProvider::requestCount() const {
  std::lock_guard lock(state_->mutex);
  return int(state_->requests.size());
}

// With no request the failure is noted and an empty record returned, so the caller's own checks
// still run.
RecordedRequest RecordingProvider::lastRequest() const {
  std::lock_guard lock(state_->mutex);
  if (state_->requests.isEmpty()) {
    ADD_FAILURE() << "no request was sent";
    return {};
  }
  return state_->requests.last();
}

// Drops the records only; the routes and the answer for others stay, so a test can count afresh
// midway.
void RecordingProvider::clearRequests() {
  std::lock_guard lock(state_->mutex);
  state_->requests.clear();
}

}  // namespace sonbrixtest
