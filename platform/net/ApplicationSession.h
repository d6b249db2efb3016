#pragma once

#include <memory>
#include <mutex>

namespace platform::net {

class URLSession;

// The session of one of the program's process-wide roles, made when first asked for
// and ended with the application (see foundation::ApplicationTeardown): a network
// manager and its connections are freed only while the application exists. Its
// running tasks are cancelled then; a call after that starts another. Kept as a
// static; any thread may ask for the session, which is used on the main thread.
class ApplicationSession {
 public:
  ApplicationSession();
  ~ApplicationSession();
  ApplicationSession(const ApplicationSession&) = delete;
  ApplicationSession& operator=(const ApplicationSession&) = delete;

  URLSession& session();

 private:
  std::mutex mutex_;
  std::unique_ptr<URLSession> session_;
};

}  // namespace platform::net
