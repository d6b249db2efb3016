#pragma once

#include "platform/foundation/Error.h"
#include "platform/net/URLSession.h"

#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class SBAppBackgroundTask;

namespace platform::net {
class URLSessionTask;
}

// One URL request at a time with a single handler for progress and result, used on
// the main thread. Calls reach the handler on the main thread once the application
// is active. Progress counts an unknown length as 1,048,576 bytes and stays below
// 0.95 until the one final call; a cancelled or replaced request calls nothing more.
class SBAppNetworkURLConnection {
 public:
  // (result, error, progress): (none, none, fraction) while loading, then once
  // (the body, or the file URL of a download, none, 1) or (none, the error, 1).
  using CompletionHandler = std::function<void(
      const QVariant& result, const std::optional<platform::foundation::Error>& error, double progress)>;

  static constexpr float progressCap = 0.95f;

  SBAppNetworkURLConnection() = default;
  ~SBAppNetworkURLConnection();
  SBAppNetworkURLConnection(const SBAppNetworkURLConnection&) = delete;
  SBAppNetworkURLConnection& operator=(const SBAppNetworkURLConnection&) = delete;

  // Stops the running request; its handler is not called.
  void cancelRequest();
  // A body longer than `maximumBodyBytes` ends the request with an error.
  void sendAsynchronousRequest(const platform::net::URLRequest& request, CompletionHandler completionHandler,
                               qint64 maximumBodyBytes = platform::net::URLSession::defaultMaximumBodyBytes);
  // Streams the body into `file` (emptied first, created when missing). The handler
  // sees every progress below 0.99, then once the file URL or the error with 1.
  void sendAsynchronousDownloadRequest(
      const platform::net::URLRequest& request, const QUrl& file, CompletionHandler completionHandler,
      qint64 maximumBodyBytes = platform::net::URLSession::defaultMaximumDownloadBytes);

  const std::shared_ptr<SBAppBackgroundTask>& bkTask() const { return bkTask_; }

 private:
  void start(const platform::net::URLRequest& request, const QString& filePath, qint64 maximumBodyBytes,
             CompletionHandler handler);

  std::shared_ptr<platform::net::URLSessionTask> connection_;
  std::shared_ptr<SBAppBackgroundTask> bkTask_;
  // Held by the running request's deliveries, which check it is still the current one.
  std::shared_ptr<CompletionHandler> completionHandler_;
};
