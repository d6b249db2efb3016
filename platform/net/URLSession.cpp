/*
 * Starts HTTP transfers and holds each task in running_ until it completes or is cancelled. Data,
 * download and upload calls differ only in how they build the task; all go through start(), which
 * refuses unsuitable addresses and opens files before the task calls back into send() for its
 * reply. Requests with pinned certificates use a second access manager, so their connections never
 * mix with the others. Ending tasks call release(), which arms one shared timer to drop idle
 * connections when none is left.
 */
#include "platform/net/URLSession.h"

#include "platform/net/ApplicationSession.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSessionTask.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace platform::net {

// With no announced length, 524288 bytes give 0.5 against the 1048576 estimate. An announced
// length of 0 gives `cap` instead of dividing by zero. `cap` must not be negative, as std::clamp
// needs ordered bounds.
double TransferProgress::fraction(float cap) const {
  const qint64 total = expected >= 0 ? expected : unknownLengthEstimate;
  const float ratio = total > 0 ? float(bytes) / float(total) : cap;
  return std::clamp(ratio, 0.0f, cap);
}

namespace {
ApplicationSession sharedSession;
}  // namespace

URLSession& URLSession::shared() { return sharedSession.session(); }

bool URLSession::isPermittedURL(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http")) return false;
  if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  return QHostAddress(url.host()).isLoopback();
}

URLSession::URLSession()
    : manager_(std::make_unique<QNetworkAccessManager>()),
      pinnedManager_(std::make_unique<QNetworkAccessManager>()),
      connectionRelease_(std::make_unique<QTimer>()) {
  connectionRelease_->setSingleShot(true);
  // The timer is also the context of the handler in send(). Declared last, it is destroyed first,
  // which disconnects both lambdas before the other members go.
  QObject::connect(connectionRelease_.get(), &QTimer::timeout, connectionRelease_.get(),
                   [this] { releaseConnectionsIfIdle(); });
}

// Walks a copy, since cancel() calls release(), which erases from running_ during the loop.
URLSession::~URLSession() {
  // Tasks still running hold handlers of objects that may already be gone.
  for (const auto& task : std::set(running_)) task->cancel();
}

std::shared_ptr<URLSessionTask> URLSession::dataTask(const URLRequest& request, ProgressHandler progress,
                                                     Completion completion, qint64 maximumBodyBytes) {
  return start(
      std::make_shared<URLSessionTask>(*this, std::move(progress), std::move(completion), maximumBodyBytes, QString()),
      request);
}

std::shared_ptr<URLSessionTask> URLSession::downloadTask(const URLRequest& request, const QString& filePath,
                                                         ProgressHandler progress, Completion completion,
                                                         qint64 maximumBodyBytes) {
  return start(
      std::make_shared<URLSessionTask>(*this, std::move(progress), std::move(completion), maximumBodyBytes, filePath),
      request);
}

std::shared_ptr<URLSessionTask> URLSession::uploadTask(const URLRequest& request, const QString& filePath,
                                                       ProgressHandler progress, Completion completion,
                                                       FileRange range) {
  // This limit bounds the server's answer, not the file being sent.
  auto task = std::make_shared<URLSessionTask>(*this, std::move(progress), std::move(completion),
                                               defaultMaximumBodyBytes, QString());
  // Both must be set before start(), whose openFile() tells an upload by them.
  task->uploadFilePath_ = filePath;
  task->uploadRange_ = range;
  return start(std::move(task), request);
}

void URLSession::setServerTrustEvaluator(std::shared_ptr<const ServerTrustEvaluator> evaluator) {
  serverTrustEvaluator_ = std::move(evaluator);
  // A kept connection was verified under the former evaluator; reusing it would skip a handshake
  // against the new pins.
  pinnedManager_->clearConnectionCache();
}

bool URLSession::evaluatesTrustOf(const QUrl& url) const {
  return serverTrustEvaluator_ && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         serverTrustEvaluator_->evaluatesHost(url.host());
}

std::shared_ptr<URLSessionTask> URLSession::start(std::shared_ptr<URLSessionTask> task, const URLRequest& request) {
  running_.insert(task);
  task->originalURL_ = request.url;
  if (!isPermittedURL(request.url)) {
    task->failBeforeStart(request.url, urlError(URLErrorCode::AppTransportSecurityRequiresSecureConnection,
                                                QStringLiteral("Only secure (https) addresses can be loaded.")));
    return task;
  }
  // Opened only after the address is accepted, because opening a download empties its file. On
  // failure the task has already queued its final call.
  if (!task->openFile()) return task;
  task->request_ = request;
  task->sendRequest();
  return task;
}

QNetworkReply* URLSession::send(const URLRequest& request, QIODevice* body,
                                const QList<QSslCertificate>& pinnedCertificates) {
  QNetworkRequest networkRequest(request.url);
  QNetworkAccessManager* manager = manager_.get();
  if (!pinnedCertificates.isEmpty()) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces the system's authorities rather than adding to them.
    configuration.setCaCertificates(pinnedCertificates);
    networkRequest.setSslConfiguration(configuration);
    manager = pinnedManager_.get();
  }
  // Qt holds each redirect until the task's redirect() emits redirectAllowed or sends a new
  // request.
  networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
  const bool plainGet = !body && request.method == "GET" && request.body.isEmpty();
  // A device takes precedence over request.body; a GET that has a body goes out as a custom
  // request.
  QNetworkReply* reply = body       ? manager->sendCustomRequest(networkRequest, request.method, body)
                         : plainGet ? manager->get(networkRequest)
                                    : manager->sendCustomRequest(networkRequest, request.method, request.body);
  // A reply is told of the handshake of the connection opened for it, and only then.
  QObject::connect(reply, &QNetworkReply::encrypted, connectionRelease_.get(), [this] { ++connectionsOpened_; });
  return reply;
}

void URLSession::release(const URLSessionTask* task) {
  // This may drop the task's last owner, so cancel() calls it last and complete() holds its own
  // reference meanwhile.
  std::erase_if(running_, [task](const auto& running) { return running.get() == task; });
  if (!running_.empty()) return;
  // Released on a later turn, out of the task's final call, and only if no task started meanwhile.
  const double delay = connectionsOpened_ >= connectionsBeforeRelease ? 0 : idleConnectionSeconds;
  // With 31 connections opened the wait is 10000 ms, with 32 it is 0. Starting again restarts a
  // wait already under way.
  connectionRelease_->start(std::chrono::milliseconds(qint64(delay * 1000)));
}

void URLSession::releaseConnectionsIfIdle() {
  // Starting a task does not stop the timer, so this can fire during a transfer; that task's own
  // release() arms it again, and the count carries over.
  if (!running_.empty()) return;
  manager_->clearConnectionCache();
  pinnedManager_->clearConnectionCache();
  connectionsOpened_ = 0;
}

}  // namespace platform::net
