#include "platform/net/URLSessionTask.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/URLError.h"

#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform::net {

namespace {
const QString statusCodeKey = QStringLiteral("statusCode");

bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

std::chrono::milliseconds timerInterval(double seconds) {
  const double milliseconds = std::clamp(seconds * 1000, 0.0, double(std::numeric_limits<int>::max()));
  return std::chrono::milliseconds(qint64(milliseconds));
}
}  // namespace

URLSessionTask::URLSessionTask(URLSession& session, URLSession::ProgressHandler progress,
                               URLSession::Completion completion, qint64 maximumBodyBytes, QString filePath)
    : session_(session),
      progress_(std::move(progress)),
      completion_(std::move(completion)),
      maximumBodyBytes_(maximumBodyBytes),
      filePath_(std::move(filePath)) {}

URLSessionTask::~URLSessionTask() { releaseReply(); }

void URLSessionTask::cancel() {
  if (!running_) return;
  running_ = false;
  progress_ = {};
  completion_ = {};
  releaseReply();
  if (file_) file_->remove();
  session_.release(this);
}

void URLSessionTask::failBeforeStart(const QUrl& url, const foundation::Error& error) {
  running_ = true;
  // Handlers never run inside the call that started the task.
  foundation::DispatchQueue::main().async([self = shared_from_this(), url, error] {
    if (!self->running_) return;
    self->complete({url, 0, {}, error});
  });
}

bool URLSessionTask::openFile() {
  if (filePath_.isEmpty()) return true;
  file_ = std::make_unique<QFile>(filePath_);
  // Emptied now: a shorter download must not leave an earlier file's tail behind.
  if (file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
  const QString reason = file_->errorString();
  file_.reset();
  failBeforeStart(originalURL_, urlError(URLErrorCode::CannotCreateFile,
                                         QStringLiteral("Cannot write “%1”: %2").arg(filePath_, reason)));
  return false;
}

void URLSessionTask::start(QNetworkReply* reply, double deadlineSeconds) {
  reply_ = reply;
  running_ = true;
  // Without a cap Qt reads the socket as fast as it can, whatever the main thread has taken.
  reply->setReadBufferSize(URLSession::readBufferBytes);
  deadline_ = new QTimer(reply);
  deadline_->setSingleShot(true);
  QObject::connect(deadline_, &QTimer::timeout, reply, [this, deadlineSeconds] {
    fail(urlError(URLErrorCode::TimedOut,
                  QStringLiteral("The transfer did not finish within %1 seconds.").arg(deadlineSeconds)));
  });
  deadline_->start(timerInterval(deadlineSeconds));
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { receiveHeaders(); });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { receiveBody(); });
  QObject::connect(reply, &QNetworkReply::redirected, reply, [this](const QUrl& target) { redirect(target); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [this] { finishReply(); });
}

void URLSessionTask::receiveHeaders() {
  statusCode_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  transferred_.expected = length.isValid() ? length.toLongLong() : -1;
  if (isSuccessStatus(statusCode_) && transferred_.expected > maximumBodyBytes_) failTooLarge();
}

void URLSessionTask::receiveBody() {
  const QByteArray chunk = reply_->readAll();
  // Only a successful response's body counts; an error page is neither kept nor written.
  if (!isSuccessStatus(statusCode_) || chunk.isEmpty()) return;
  transferred_.bytes += chunk.size();
  if (transferred_.bytes > maximumBodyBytes_) {
    failTooLarge();
    return;
  }
  if (!file_) {
    body_ += chunk;
  } else if (file_->write(chunk) != chunk.size()) {
    fail(urlError(URLErrorCode::CannotWriteToFile,
                  QStringLiteral("Cannot write “%1”: %2").arg(filePath_, file_->errorString())));
    return;
  }
  if (progress_) progress_(transferred_);
}

void URLSessionTask::redirect(const QUrl& target) {
  if (URLSession::isPermittedURL(target)) {
    emit reply_->redirectAllowed();
    return;
  }
  fail(urlError(URLErrorCode::AppTransportSecurityRequiresSecureConnection,
                QStringLiteral("The server redirected to an address that is not secure.")));
}

void URLSessionTask::finishReply() {
  receiveBody();
  if (!running_) return;
  const QNetworkReply::NetworkError networkError = reply_->error();
  if (!isSuccessStatus(statusCode_) && statusCode_ != 0) {
    foundation::Error error = urlError(URLErrorCode::BadServerResponse,
                                       QStringLiteral("The server answered with status %1.").arg(statusCode_));
    error.userInfo.insert(statusCodeKey, statusCode_);
    fail(error);
  } else if (networkError != QNetworkReply::NoError) {
    fail(urlError(urlErrorCode(networkError), reply_->errorString()));
  } else if (transferred_.expected >= 0 && transferred_.bytes != transferred_.expected) {
    fail(urlError(URLErrorCode::NetworkConnectionLost, QStringLiteral("The connection ended before the body did.")));
  } else if (file_ && !file_->flush()) {
    fail(urlError(URLErrorCode::CannotWriteToFile,
                  QStringLiteral("Cannot write “%1”: %2").arg(filePath_, file_->errorString())));
  } else {
    if (file_) file_->close();
    complete({reply_->url(), statusCode_, std::move(body_), std::nullopt});
  }
}

void URLSessionTask::failTooLarge() {
  fail(urlError(URLErrorCode::DataLengthExceedsMaximum,
                QStringLiteral("The response is larger than the %1 bytes allowed.").arg(maximumBodyBytes_)));
}

void URLSessionTask::fail(const foundation::Error& error) {
  const QUrl url = reply_ ? reply_->url() : originalURL_;
  releaseReply();
  if (file_) file_->remove();
  body_.clear();
  complete({url, statusCode_, {}, error});
}

void URLSessionTask::complete(URLResult result) {
  const auto self = shared_from_this();
  const URLSession::Completion completion = std::move(completion_);
  running_ = false;
  progress_ = {};
  completion_ = {};
  releaseReply();
  session_.release(this);
  if (completion) completion(result);
}

void URLSessionTask::releaseReply() {
  if (!reply_) return;
  std::exchange(deadline_, nullptr)->stop();
  QNetworkReply* reply = std::exchange(reply_, nullptr);
  reply->disconnect();
  reply->abort();
  reply->deleteLater();
}

}  // namespace platform::net
