#include "platform/net/URLSession.h"

#include "platform/foundation/ApplicationTeardown.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSessionTask.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <algorithm>
#include <mutex>

namespace platform::net {

double TransferProgress::fraction(float cap) const {
  const qint64 total = expected >= 0 ? expected : unknownLengthEstimate;
  const float ratio = total > 0 ? float(bytes) / float(total) : cap;
  return std::clamp(ratio, 0.0f, cap);
}

namespace {
std::mutex sharedMutex;
std::unique_ptr<URLSession> sharedSession;
// Ended with the application rather than after it: a network manager and its
// connections are freed only while the application exists.
const bool sharedSessionEndsWithTheApplication = foundation::ApplicationTeardown::add([] {
  std::lock_guard lock(sharedMutex);
  sharedSession.reset();
});
}  // namespace

URLSession& URLSession::shared() {
  std::lock_guard lock(sharedMutex);
  if (!sharedSession) sharedSession = std::make_unique<URLSession>();
  return *sharedSession;
}

bool URLSession::isPermittedURL(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http")) return false;
  if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  return QHostAddress(url.host()).isLoopback();
}

URLSession::URLSession()
    : manager_(std::make_unique<QNetworkAccessManager>()), pinnedManager_(std::make_unique<QNetworkAccessManager>()) {}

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
  auto task = std::make_shared<URLSessionTask>(*this, std::move(progress), std::move(completion),
                                               defaultMaximumBodyBytes, QString());
  task->uploadFilePath_ = filePath;
  task->uploadRange_ = range;
  return start(std::move(task), request);
}

void URLSession::setServerTrustEvaluator(std::shared_ptr<const ServerTrustEvaluator> evaluator) {
  serverTrustEvaluator_ = std::move(evaluator);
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
    configuration.setCaCertificates(pinnedCertificates);
    networkRequest.setSslConfiguration(configuration);
    manager = pinnedManager_.get();
  }
  networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
  if (body) return manager->sendCustomRequest(networkRequest, request.method, body);
  const bool plainGet = request.method == "GET" && request.body.isEmpty();
  return plainGet ? manager->get(networkRequest)
                  : manager->sendCustomRequest(networkRequest, request.method, request.body);
}

void URLSession::release(const URLSessionTask* task) {
  std::erase_if(running_, [task](const auto& running) { return running.get() == task; });
}

}  // namespace platform::net
