#pragma once

#include <functional>
#include <map>
#include <memory>

namespace platform::services {

// The transport commands the desktop sends a player (media keys, the session bus's
// media-player interface): each goes to the one handler that took it, whose answer
// says how it went. Main thread.
class RemoteCommandCenter {
 public:
  enum class Command { Play, Pause, TogglePlayPause, NextTrack, PreviousTrack };
  enum class Status { Success, NoSuchContent, CommandFailed, NoHandler };
  using Handler = std::function<Status()>;

  static RemoteCommandCenter& shared();

  // `handler` takes `command` while the token lives; a later handler replaces it.
  [[nodiscard]] std::shared_ptr<void> addTarget(Command command, Handler handler);
  Status send(Command command);
  bool hasTarget(Command command) const;

 private:
  std::map<Command, std::weak_ptr<Handler>> handlers_;
};

}  // namespace platform::services
