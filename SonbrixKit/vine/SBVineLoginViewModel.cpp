#include "SonbrixKit/vine/SBVineLoginViewModel.h"

#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/vine/SBVineSession.h"

using platform::foundation::Error;
using platform::reactive::Command;
using platform::reactive::Signal;

namespace {
bool isInvalidCredentials(const QVariant& value) {
  const Error error = value.value<Error>();
  return error.domain == SBError::shared().domain() && error.code == SBError::badRequestCode;
}
}  // namespace

SBVineLoginViewModel::SBVineLoginViewModel(std::shared_ptr<SBVineSession> session)
    : session_(std::move(session)),
      loginCommand_(Command(
          [this](const QVariant&) {
            // The command lives in this view model, so it never runs after it.
            return login();
          },
          canLogin_.signal().distinctUntilChanged())),
      cancelCommand_(Command([](const QVariant&) { return Signal::error(SBSessionError::userCanceledAction()); })) {}

void SBVineLoginViewModel::setUserName(std::optional<QString> userName) {
  userName_ = std::move(userName);
  updateEnabled();
}

void SBVineLoginViewModel::setPassword(std::optional<QString> password) {
  password_ = std::move(password);
  updateEnabled();
}

void SBVineLoginViewModel::updateEnabled() { canLogin_.setValue(userName_.has_value() && password_.has_value()); }

Signal SBVineLoginViewModel::login() const {
  return session_->loginWithUserName(userName_.value_or(QString()), password_.value_or(QString()))
      .takeUntil(cancelCommand_.executionSignals());
}

Signal SBVineLoginViewModel::invalidCredentials() const { return loginCommand_.errors().filter(isInvalidCredentials); }

Signal SBVineLoginViewModel::otherFailures() const {
  return loginCommand_.errors().filter([](const QVariant& value) { return !isInvalidCredentials(value); });
}

Signal SBVineLoginViewModel::actionDone() const {
  const std::shared_ptr<SBVineSession> session = session_;
  if (session->sessionIsOpen())
    return Signal::value(QVariant::fromValue(std::const_pointer_cast<SBVineUser>(session->user())));
  const Signal signedIn =
      loginCommand_.executionSignals().flattenMap([](const QVariant& execution) { return execution.value<Signal>(); });
  const Signal cancelled =
      cancelCommand_.errors().flattenMap([](const QVariant& error) { return Signal::error(error.value<Error>()); });
  return signedIn.merge(cancelled).ignoreNone().take(1);
}
