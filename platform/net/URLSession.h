#pragma once

#include "platform/foundation/Error.h"
#include "platform/net/ServerTrustEvaluator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace platform::net {

class URLSessionTask;

struct URLRequest {
  URLRequest(QUrl url = {}) : url(std::move(url)) {}

  QUrl url;
  QByteArray method = "GET";
  QByteArray body;
  QList<std::pair<QByteArray, QByteArray>> headers;
  // Time allowed without a byte moving either way, sent or received; a longer stall
  // ends the transfer as timed out (URLErrorCode::TimedOut).
  double timeoutSeconds = 60;
  // The whole transfer's time, however steadily the bytes trickle in
  // (URLErrorCode::DeadlinePassed).
  double deadlineSeconds = 600;
  // The slowest an upload's body may go: fewer bytes sent than
  // `minimumSendBytesPerSecond` × `sendRateWindowSeconds` within a window of that
  // length ends the transfer (URLErrorCode::BelowMinimumRate). 0 sets no floor.
  double minimumSendBytesPerSecond = 0;
  double sendRateWindowSeconds = 60;
  // Time allowed for the whole answer once the body is sent, however steadily it
  // trickles in (URLErrorCode::DeadlinePassed); 0 leaves it to the deadline.
  double answerDeadlineSeconds = 0;
  // Headers that carry a credential: a redirect keeps them only to the same host
  // over https, and drops them everywhere else.
  QList<QByteArray> credentialHeaders = {"Authorization"};
};

// The bytes of a file an upload sends: `length` bytes from `offset`, or from
// `offset` to the end when `length` is negative.
struct FileRange {
  qint64 offset = 0;
  qint64 length = -1;
};

// Bytes moved so far and the length the server announced (-1 when it announced none).
struct TransferProgress {
  // What an unknown length is counted against.
  static constexpr qint64 unknownLengthEstimate = 1048576;

  qint64 bytes = 0;
  qint64 expected = -1;

  // bytes ÷ expected in single precision, never above `cap`; the final call, not
  // the progress, says that a transfer is done.
  double fraction(float cap) const;
};

// The end of one transfer: the address answered after redirects, the HTTP status
// and, for a data or upload task, the body. A failure carries its error and no body,
// except the error page of a status outside 2xx of a data or upload task; a
// download's file is gone.
struct URLResult {
  QUrl url;
  int statusCode = 0;
  QByteArray data;
  std::optional<foundation::Error> error;
  QByteArray contentType;                            // the answer's Content-Type header as sent
  QList<std::pair<QByteArray, QByteArray>> headers;  // every header of the answer, in order

  // The value of the answer's header `name` (any case); empty when it has none.
  QByteArray header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
  }
};

// HTTP transfers on the main thread over Qt Network. Only https is fetched, and
// plain http only from the loopback interface; redirects are held to the same rule.
// A status outside 2xx is a failure. Every transfer runs under a body limit, its
// request's idle timeout and total deadline, and a read buffer of
// `readBufferBytes`, so its memory stays small whatever the server sends; passing
// a limit fails the transfer. Every task makes exactly one final call unless it is
// cancelled first, after which it makes none.
//
// Connections to a host are kept for the requests after, and let go once the session
// has run no task for `idleConnectionSeconds`, or as soon as it runs none after it
// opened `connectionsBeforeRelease` TLS connections: Qt keeps tens of kilobytes of
// each one's TLS state with its connection to the host for as long as it keeps that,
// so a server or a caller that ends connections early would otherwise grow the heap
// with every request.
class URLSession {
 public:
  using ProgressHandler = std::function<void(const TransferProgress&)>;
  using Completion = std::function<void(const URLResult&)>;

  // The largest body a data task keeps in memory; a longer one fails.
  static constexpr qint64 defaultMaximumBodyBytes = 64 * 1024 * 1024;
  // The largest file a download writes; a longer one fails and is removed.
  static constexpr qint64 defaultMaximumDownloadBytes = qint64(1024) * 1024 * 1024;
  // What the network layer may hold of a reply before the main thread takes it.
  static constexpr qint64 readBufferBytes = 256 * 1024;
  static constexpr double idleConnectionSeconds = 10;
  static constexpr int connectionsBeforeRelease = 32;

  // The program's own session. It ends with the application (its running tasks are
  // cancelled); a call after that starts another.
  static URLSession& shared();
  static bool isPermittedURL(const QUrl& url);

  URLSession();
  ~URLSession();
  URLSession(const URLSession&) = delete;
  URLSession& operator=(const URLSession&) = delete;

  // Handlers run on the main thread, never before the call returns; the session
  // keeps a task alive until its final call or its cancel.
  std::shared_ptr<URLSessionTask> dataTask(const URLRequest& request, ProgressHandler progress, Completion completion,
                                           qint64 maximumBodyBytes = defaultMaximumBodyBytes);
  // Streams the body into `filePath`, which is emptied first; a failed or cancelled
  // download removes it.
  std::shared_ptr<URLSessionTask> downloadTask(const URLRequest& request, const QString& filePath,
                                               ProgressHandler progress, Completion completion,
                                               qint64 maximumBodyBytes = defaultMaximumDownloadBytes);
  // Streams the body from `range` of `filePath` rather than from memory; progress
  // counts the bytes sent. A file that does not hold the whole range sends nothing.
  std::shared_ptr<URLSessionTask> uploadTask(const URLRequest& request, const QString& filePath,
                                             ProgressHandler progress, Completion completion, FileRange range = {});

  // Pins the servers of the hosts it evaluates, as ServerTrustEvaluator says; a
  // refusal ends the task with URLErrorCode::Cancelled and nothing sent. Null drops it.
  void setServerTrustEvaluator(std::shared_ptr<const ServerTrustEvaluator> evaluator);

 private:
  friend class URLSessionTask;
  std::shared_ptr<URLSessionTask> start(std::shared_ptr<URLSessionTask> task, const URLRequest& request);
  // `pinnedCertificates`, when there are any, are the only authorities the request's server may chain to.
  QNetworkReply* send(const URLRequest& request, QIODevice* body, const QList<QSslCertificate>& pinnedCertificates);
  bool evaluatesTrustOf(const QUrl& url) const;
  void release(const URLSessionTask* task);
  // Lets go of every connection, once no task runs: Qt ends a manager's connections
  // by ending the thread that runs its transfers.
  void releaseConnectionsIfIdle();

  std::unique_ptr<QNetworkAccessManager> manager_;
  // Connections to pinned hosts, kept apart: Qt reuses a connection to a host with
  // the TLS configuration of the request that opened it.
  std::unique_ptr<QNetworkAccessManager> pinnedManager_;
  std::set<std::shared_ptr<URLSessionTask>> running_;
  std::shared_ptr<const ServerTrustEvaluator> serverTrustEvaluator_;
  int connectionsOpened_ = 0;  // TLS connections since the last release
  std::unique_ptr<QTimer> connectionRelease_;
};

}  // namespace platform::net
