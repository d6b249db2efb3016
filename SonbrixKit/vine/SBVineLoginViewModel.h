#pragma once

#include "platform/reactive/Command.h"
#include "platform/reactive/ObservableProperty.h"

#include <QString>

#include <memory>
#include <optional>

class SBVineSession;

// What the Vine sign-in screen edits and runs: the typed e-mail and password, the
// sign-in (enabled while both fields hold text, even empty text; a field cleared
// with its clear button holds none) and the close button, which fails with the
// cancel error. Main thread.
class SBVineLoginViewModel : public std::enable_shared_from_this<SBVineLoginViewModel> {
 public:
  explicit SBVineLoginViewModel(std::shared_ptr<SBVineSession> session);

  const std::optional<QString>& userName() const { return userName_; }
  const std::optional<QString>& password() const { return password_; }
  void setUserName(std::optional<QString> userName);
  void setPassword(std::optional<QString> password);

  platform::reactive::Command loginCommand() const { return loginCommand_; }
  platform::reactive::Command cancelCommand() const { return cancelCommand_; }

  // Refusals of the user name and password (Vine's answer 400), as error values.
  platform::reactive::Signal invalidCredentials() const;
  // Every other failure of a sign-in, as error values.
  platform::reactive::Signal otherFailures() const;
  // The signed-in std::shared_ptr<SBVineUser> once: at once when already signed in,
  // else after the first successful sign-in; or the cancel error.
  platform::reactive::Signal actionDone() const;

 private:
  platform::reactive::Signal login() const;
  void updateEnabled();

  std::shared_ptr<SBVineSession> session_;
  std::optional<QString> userName_;
  std::optional<QString> password_;
  platform::reactive::ObservableProperty canLogin_{false};
  platform::reactive::Command loginCommand_;
  platform::reactive::Command cancelCommand_;
};
