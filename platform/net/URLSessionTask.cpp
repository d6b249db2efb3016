#include "platform/net/URLSessionTask.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/FileRangeDevice.h"
#include "platform/net/URLError.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform::net {

namespace {
const QString statusCodeKey = QStringLiteral("statusCode");

bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

bool isSameHostOverHttps(const QUrl& from, const QUrl& to) {
  return to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         from.host().compare(to.host(), Qt::CaseInsensitive) == 0 && from.port(443) == to.port(443);
}

foundation::Error untrustedServer() {
  return urlError(URLErrorCode::Cancelled, QStringLiteral("The server's certificate is not one this program trusts."));
}

// Qt's complaints about a chain that reaches no trusted authority, which it makes
// of a chain that ends at a pinned server certificate, too.
bool complainsOfAMissingAnchor(const QSslError& error) {
  switch (error.error()) {
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
      return true;
    default:
      return false;
  }
}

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
    self->complete({url, 0, {}, error, {}, {}});
  });
}

bool URLSessionTask::openFile() {
  if (isUpload()) return openUploadFile();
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

// Each request gets a device of its own: the network layer may go on reading the
// one it was given until its reply is gone, so that one goes with the reply.
bool URLSessionTask::openUploadFile() {
  const qint64 length =
      uploadRange_.length >= 0 ? uploadRange_.length : QFileInfo(uploadFilePath_).size() - uploadRange_.offset;
  auto device = std::make_unique<FileRangeDevice>(uploadFilePath_, uploadRange_.offset, length);
  if (device->open(QIODevice::ReadOnly)) {
    uploadFile_ = std::move(device);
    return true;
  }
  failBeforeStart(originalURL_,
                  urlError(URLErrorCode::FileDoesNotExist,
                           QStringLiteral("Cannot read “%1”: %2").arg(uploadFilePath_, device->errorString())));
  return false;
}

void URLSessionTask::start(QNetworkReply* reply, const URLRequest& request) {
  reply_ = reply;
  running_ = true;
  // Without a cap Qt reads the socket as fast as it can, whatever the main thread has taken.
  // An upload's request is started by the network layer only on its next turn, and a cap
  // given before then never reaches the thread that reads the answer; the queued call
  // gives it once that thread has the request.
  reply->setReadBufferSize(URLSession::readBufferBytes);
  QMetaObject::invokeMethod(
      reply, [reply] { reply->setReadBufferSize(URLSession::readBufferBytes); }, Qt::QueuedConnection);
  const QString late = QStringLiteral("The transfer did not finish within %1 seconds.").arg(request.deadlineSeconds);
  deadline_ = startTimer(reply, request.deadlineSeconds, urlError(URLErrorCode::DeadlinePassed, late));
  const QString silent = QStringLiteral("No byte moved for %1 seconds.").arg(request.timeoutSeconds);
  idle_ = startTimer(reply, request.timeoutSeconds, urlError(URLErrorCode::TimedOut, silent));
  startSendRateFloor(reply, request);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { receiveHeaders(); });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { receiveBody(); });
  QObject::connect(reply, &QNetworkReply::redirected, reply, [this](const QUrl& target) { redirect(target); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [this] { finishReply(); });
  QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                   [this](const QList<QSslError>& errors) { judgePinnedServer(errors); });
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                   [this](qint64 bytes, qint64 expected) { sendUpload(bytes, expected); });
}

void URLSessionTask::sendRequest() {
  pinning_.reset();
  if (session_.evaluatesTrustOf(request_.url)) {
    pinning_.emplace(session_.serverTrustEvaluator_->pinnedCertificates(request_.url.host()));
    if (!pinning_->hasPins()) {
      failBeforeStart(request_.url, untrustedServer());
      return;
    }
  }
  const QList<QSslCertificate> anchors = pinning_ ? pinning_->pinnedCertificates() : QList<QSslCertificate>();
  start(session_.send(request_, uploadBody(), anchors), request_);
}

// A timer that ends the transfer with `error`; a child of the reply, so it outlasts a
// task ended by it.
QTimer* URLSessionTask::startTimer(QNetworkReply* reply, double seconds, const foundation::Error& error) {
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, [this, error] { fail(error); });
  timer->start(timerInterval(seconds));
  return timer;
}

// Judges each window of the body's sending on its own: a transfer that sends too
// little in one ends as timed out, however steadily it trickles.
void URLSessionTask::startSendRateFloor(QNetworkReply* reply, const URLRequest& request) {
  bytesSent_ = 0;
  bytesSentBeforeWindow_ = 0;
  if (!uploadFile_ || request.minimumSendBytesPerSecond <= 0) return;
  const double windowSeconds = request.sendRateWindowSeconds;
  const qint64 leastBytes = qint64(request.minimumSendBytesPerSecond * windowSeconds);
  const qint64 bodyBytes = uploadFile_->size();
  sendRate_ = new QTimer(reply);
  QObject::connect(sendRate_, &QTimer::timeout, reply, [this, leastBytes, windowSeconds, bodyBytes] {
    // The body's tail may be shorter than a window's worth.
    const qint64 owed = std::min(leastBytes, bodyBytes - bytesSentBeforeWindow_);
    if (bytesSent_ - bytesSentBeforeWindow_ < owed) {
      fail(urlError(URLErrorCode::BelowMinimumRate,
                    QStringLiteral("Fewer than %1 bytes were sent in %2 seconds.").arg(leastBytes).arg(windowSeconds)));
      return;
    }
    bytesSentBeforeWindow_ = bytesSent_;
  });
  sendRate_->start(timerInterval(windowSeconds));
}

// A pinned host's chain was verified against its pinned certificates only, so any
// other chain stops here, in the handshake, before the request is sent. Qt takes no
// server certificate for an anchor: a chain that it faults only for a missing anchor
// goes on when it verifies against the pins, where a pinned server certificate is one.
void URLSessionTask::judgePinnedServer(const QList<QSslError>& errors) {
  if (!pinning_ || !std::all_of(errors.begin(), errors.end(), complainsOfAMissingAnchor)) return;
  if (pinning_->accepts(reply_->sslConfiguration().peerCertificateChain(), reply_->url().host())) {
    reply_->ignoreSslErrors(errors);
  }
}

void URLSessionTask::sendUpload(qint64 bytes, qint64 expected) {
  if (bytes > 0) idle_->start();
  bytesSent_ = std::max(bytesSent_, bytes);
  if (bytes == expected) startAnswerDeadline();
  if (isUpload() && progress_ && bytes > 0) progress_(TransferProgress{bytes, expected});
}

// The body is sent: its floor no longer applies, and a server that answers at a
// trickle holds the transfer no longer than the answer's own deadline.
void URLSessionTask::startAnswerDeadline() {
  if (sendRate_) std::exchange(sendRate_, nullptr)->stop();
  if (answer_ || request_.answerDeadlineSeconds <= 0) return;
  answer_ = startTimer(reply_, request_.answerDeadlineSeconds,
                       urlError(URLErrorCode::DeadlinePassed,
                                QStringLiteral("The answer did not finish within %1 seconds after the body was sent.")
                                    .arg(request_.answerDeadlineSeconds)));
}

void URLSessionTask::receiveHeaders() {
  idle_->start();
  statusCode_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  transferred_.expected = length.isValid() ? length.toLongLong() : -1;
  if (isSuccessStatus(statusCode_) && transferred_.expected > maximumBodyBytes_) failTooLarge();
}

void URLSessionTask::receiveBody() {
  const QByteArray chunk = reply_->readAll();
  if (!chunk.isEmpty()) idle_->start();
  // A download writes only a successful response's body; a data task keeps an
  // error page for its caller.
  if (chunk.isEmpty() || (file_ && !isSuccessStatus(statusCode_))) return;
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
  if (progress_ && !isUpload() && isSuccessStatus(statusCode_)) progress_(transferred_);
}

void URLSessionTask::redirect(const QUrl& target) {
  if (!URLSession::isPermittedURL(target)) {
    fail(urlError(URLErrorCode::AppTransportSecurityRequiresSecureConnection,
                  QStringLiteral("The server redirected to an address that is not secure.")));
    return;
  }
  const bool keepsCredentials = isSameHostOverHttps(request_.url, target) || !carriesCredentials();
  // A connection's trust is its host's: pinned hosts each have their own.
  const bool keepsTrust = session_.evaluatesTrustOf(request_.url) ? isSameHostOverHttps(request_.url, target)
                                                                  : !session_.evaluatesTrustOf(target);
  if (keepsCredentials && keepsTrust) {
    emit reply_->redirectAllowed();
  } else {
    followAnew(target, keepsCredentials);
  }
}

bool URLSessionTask::isCredentialHeader(const QByteArray& header) const {
  return std::any_of(request_.credentialHeaders.begin(), request_.credentialHeaders.end(),
                     [&header](const QByteArray& name) { return name.compare(header, Qt::CaseInsensitive) == 0; });
}

bool URLSessionTask::carriesCredentials() const {
  return std::any_of(request_.headers.begin(), request_.headers.end(),
                     [this](const auto& header) { return isCredentialHeader(header.first); });
}

// Qt would carry every header to the new address and judge its server only after
// sending, so such a redirect is sent anew, with the method Qt would have used.
void URLSessionTask::followAnew(const QUrl& target, bool keepsCredentials) {
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  URLRequest next = request_;
  next.url = target;
  if (!keepsCredentials) {
    next.headers.removeIf([this](const auto& header) { return isCredentialHeader(header.first); });
  }
  releaseReply();
  if (status != 307 && status != 308 && next.method != "HEAD") {
    next.method = "GET";
    next.body.clear();
    uploadFilePath_.clear();
  } else if (isUpload() && !openUploadFile()) {
    return;
  }
  request_ = next;
  statusCode_ = 0;
  transferred_ = {};
  body_.clear();
  sendRequest();
}

void URLSessionTask::finishReply() {
  receiveBody();
  if (!running_) return;
  const QNetworkReply::NetworkError networkError = reply_->error();
  if (!isSuccessStatus(statusCode_) && statusCode_ != 0) {
    foundation::Error error = urlError(URLErrorCode::BadServerResponse,
                                       QStringLiteral("The server answered with status %1.").arg(statusCode_));
    error.userInfo.insert(statusCodeKey, statusCode_);
    fail(error, std::move(body_));
  } else if (pinning_ && networkError == QNetworkReply::SslHandshakeFailedError) {
    fail(untrustedServer());
  } else if (networkError != QNetworkReply::NoError) {
    fail(urlError(urlErrorCode(networkError), reply_->errorString()));
  } else if (transferred_.expected >= 0 && transferred_.bytes != transferred_.expected) {
    fail(urlError(URLErrorCode::NetworkConnectionLost, QStringLiteral("The connection ended before the body did.")));
  } else if (file_ && !file_->flush()) {
    fail(urlError(URLErrorCode::CannotWriteToFile,
                  QStringLiteral("Cannot write “%1”: %2").arg(filePath_, file_->errorString())));
  } else {
    if (file_) file_->close();
    complete({reply_->url(), statusCode_, std::move(body_), std::nullopt, reply_->rawHeader("Content-Type"),
              reply_->rawHeaderPairs()});
  }
}

void URLSessionTask::failTooLarge() {
  fail(urlError(URLErrorCode::DataLengthExceedsMaximum,
                QStringLiteral("The response is larger than the %1 bytes allowed.").arg(maximumBodyBytes_)));
}

void URLSessionTask::fail(const foundation::Error& error, QByteArray errorPage) {
  const QUrl url = reply_ ? reply_->url() : originalURL_;
  const QByteArray contentType = reply_ ? reply_->rawHeader("Content-Type") : QByteArray();
  auto headers = reply_ ? reply_->rawHeaderPairs() : QList<std::pair<QByteArray, QByteArray>>();
  releaseReply();
  if (file_) file_->remove();
  body_.clear();
  complete({url, statusCode_, std::move(errorPage), error, contentType, std::move(headers)});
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
  std::exchange(idle_, nullptr)->stop();
  if (sendRate_) std::exchange(sendRate_, nullptr)->stop();
  if (answer_) std::exchange(answer_, nullptr)->stop();
  QNetworkReply* reply = std::exchange(reply_, nullptr);
  // Only this task's handlers: Qt's own connections carry the abort to the
  // connection, which closes it on the wire.
  QObject::disconnect(reply, nullptr, reply, nullptr);
  if (uploadFile_) uploadFile_.release()->setParent(reply);
  reply->abort();
  reply->deleteLater();
}

}  // namespace platform::net
