/*
 * Runs one request at a time and turns the session's progress and result callbacks into calls of a
 * single handler. Both public send methods end in start, which cancels the previous request, and
 * the download variant first wraps the handler to supply the file address. Callbacks pass through
 * the background task before delivery. Ownership of the handler decides whether a delivery still
 * counts: dropping it silences whatever is still queued.
 */
#include "studio/common/SBAppNetworkURLConnection.h"

#include "platform/net/URLSessionTask.h"
#include "studio/common/SBAppBackgroundTask.h"

#include <algorithm>
#include <utility>

namespace {
constexpr double lastDownloadProgressBeforeEnd = 0.99;
}  // namespace

SBAppNetworkURLConnection::~SBAppNetworkURLConnection() { cancelRequest(); }

void SBAppNetworkURLConnection::cancelRequest() {
  // Deliveries hold only a weak pointer to the handler, so releasing it first silences blocks
  // already queued, even if cancelling the task triggers another callback.
  completionHandler_.reset();
  if (connection_) connection_->cancel();
  connection_.reset();
}

void SBAppNetworkURLConnection::sendAsynchronousRequest(const platform::net::URLRequest& request,
                                                        CompletionHandler completionHandler, qint64 maximumBodyBytes) {
  start(request, QString(), maximumBodyBytes, std::move(completionHandler));
}

void SBAppNetworkURLConnection::sendAsynchronousDownloadRequest(const platform::net::URLRequest& request,
                                                                const QUrl& file, CompletionHandler completionHandler,
                                                                qint64 maximumBodyBytes) {
  // The wrapper calls the outer handler unchecked, and calling an empty std::function throws.
  if (!completionHandler) completionHandler = [](const QVariant&, const auto&, double) {};
  auto handler = [file, outer = std::move(completionHandler)](
                     const QVariant&, const std::optional<platform::foundation::Error>& error, double progress) {
    // Progress 0.5 passes as 0.5, while the final 1 is first reported as 0.99 and then again as 1
    // with the file or the error.
    outer({}, std::nullopt, std::min(progress, lastDownloadProgressBeforeEnd));
    if (progress < 1) return;
    if (error) {
      outer({}, error, 1.0);
    } else {
      outer(QVariant(file), std::nullopt, 1.0);
    }
  };
  start(request, file.toLocalFile(), maximumBodyBytes, std::move(handler));
}

void SBAppNetworkURLConnection::start(const platform::net::URLRequest& request, const QString& filePath,
                                      qint64 maximumBodyBytes, CompletionHandler handler) {
  cancelRequest();
  completionHandler_ = std::make_shared<CompletionHandler>(std::move(handler));
  bkTask_ = SBAppBackgroundTask::create();
  const std::weak_ptr<CompletionHandler> current = completionHandler_;
  const std::shared_ptr<SBAppBackgroundTask> task = bkTask_;
  // A delivery finds its handler only while its request is the current one.
  const auto deliver = [current](const QVariant& result, const std::optional<platform::foundation::Error>& error,
                                 double progress) {
    const auto handler = current.lock();
    if (!handler || !*handler) return;
    // The final call also lets the handler go.
    const CompletionHandler call = progress < 1 ? *handler : std::exchange(*handler, {});
    call(result, error, progress);
  };
  const auto progress = [task, deliver](const platform::net::TransferProgress& transferred) {
    const double fraction = transferred.fraction(progressCap);
    task->onApplicationActivePerformBlock([deliver, fraction] { deliver({}, std::nullopt, fraction); });
  };
  const auto finished = [task, deliver, isDownload = !filePath.isEmpty()](const platform::net::URLResult& result) {
    task->onApplicationActivePerformBlockOnce([deliver, result, isDownload] {
      if (result.error) {
        deliver({}, result.error, 1.0);
      } else {
        // A download passes no body here, because the wrapper puts in the file address.
        deliver(isDownload ? QVariant() : QVariant(result.data), std::nullopt, 1.0);
      }
    });
  };
  platform::net::URLSession& session = platform::net::URLSession::shared();
  connection_ = filePath.isEmpty() ? session.dataTask(request, progress, finished, maximumBodyBytes)
                                   : session.downloadTask(request, filePath, progress, finished, maximumBodyBytes);
}
