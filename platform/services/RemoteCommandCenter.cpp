/*
 * Routes a command to the handler registered for it. The map holds weak pointers, so a handler is
 * gone once its token is.
 */
#include "platform/services/RemoteCommandCenter.h"

namespace platform::services {

RemoteCommandCenter& RemoteCommandCenter::shared() {
  static RemoteCommandCenter center;
  return center;
}

std::shared_ptr<void> RemoteCommandCenter::addTarget(Command command, Handler handler) {
  auto token = std::make_shared<Handler>(std::move(handler));
  handlers_[command] = token;
  return token;
}

RemoteCommandCenter::Status RemoteCommandCenter::send(Command command) {
  const auto found = handlers_.find(command);
  // The locked pointer keeps the handler alive through its call, even if that call drops the
  // token.
  const auto handler = found == handlers_.end() ? nullptr : found->second.lock();
  return handler ? (*handler)() : Status::NoHandler;
}

bool RemoteCommandCenter::hasTarget(Command command) const {
  const auto found = handlers_.find(command);
  return found != handlers_.end() && !found->second.expired();
}

}  // namespace platform::services
