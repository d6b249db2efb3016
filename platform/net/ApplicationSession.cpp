/*
 * Creates a URLSession on first request and registers at construction a teardown step that
 * destroys it, both under one mutex so that neither overlaps the other.
 */
#include "platform/net/ApplicationSession.h"

#include "platform/foundation/ApplicationTeardown.h"
#include "platform/net/URLSession.h"

namespace platform::net {

ApplicationSession::ApplicationSession() {
  foundation::ApplicationTeardown::add([this] {
    std::lock_guard lock(mutex_);
    session_.reset();
  });
}

ApplicationSession::~ApplicationSession() = default;

URLSession& ApplicationSession::session() {
  std::lock_guard lock(mutex_);
  if (!session_) session_ = std::make_unique<URLSession>();
  return *session_;
}

}  // namespace platform::net
