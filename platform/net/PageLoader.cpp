/*
 * Runs one GET at a time and turns the reply's signals into the handlers' stages. Arriving bytes
 * collect in `received_`, and the first of them report the commit. The size limit, the deadline, a
 * refused redirect and a cancel all go through `stop`, which records a reason and aborts; the
 * abort leads into `finish`, the one place where a started load ends.
 */
#include "platform/net/PageLoader.h"

#include "platform/net/URLError.h"
#include "platform/net/URLSession.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace platform::net {

namespace {
foundation::Error pageTooLarge() {
  return urlError(URLErrorCode::DataLengthExceedsMaximum, QStringLiteral("The page is too large."));
}
}  // namespace

PageLoader::PageLoader(double idleTimeoutSeconds)
    : idleTimeoutSeconds_(idleTimeoutSeconds), manager_(std::make_unique<QNetworkAccessManager>()) {}

PageLoader::~PageLoader() {
  if (reply_) {
    // Disconnected first, so that the abort does not reach `finish` and destruction calls no
    // handler.
    reply_->disconnect();
    reply_->abort();
    reply_->deleteLater();
  }
}

void PageLoader::load(const QUrl& url, Handlers handlers) {
  cancel();
  handlers_ = std::move(handlers);
  committed_ = false;
  received_.clear();
  stopReason_.reset();
  if (!url.isValid() || url.isRelative()) {
    // The handler is copied because it may start another load, which replaces `handlers_` while it
    // runs.
    const auto failed = handlers_.failed;
    if (failed) failed(urlError(URLErrorCode::BadURL, QStringLiteral("The address is not valid.")), false);
    return;
  }
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // This timeout counts silence only, so a server that keeps trickling bytes is ended by the
  // deadline timer below.
  request.setTransferTimeout(int(idleTimeoutSeconds_ * 1000));
  reply_ = manager_->get(request);
  reply_->setReadBufferSize(URLSession::readBufferBytes);
  // The reply may be finished but not yet deleted when the timer fires.
  QTimer::singleShot(int(deadlineSeconds * 1000), reply_, [this, reply = reply_] {
    if (reply_ != reply) return;
    stop(urlError(URLErrorCode::TimedOut,
                  QStringLiteral("The page did not load within %1 seconds.").arg(deadlineSeconds)));
  });
  QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] { receive(); });
  QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { finish(); });
  QObject::connect(reply_, &QNetworkReply::redirected, reply_, [this](const QUrl& target) {
    if (handlers_.redirecting && !handlers_.redirecting(target))
      stop(urlError(URLErrorCode::Cancelled, QStringLiteral("The redirect was not followed.")));
  });
}

void PageLoader::receive() {
  received_ += reply_->readAll();
  if (received_.size() > maximumPageBytes) {
    stop(pageTooLarge());
    // By now `stop` has run `finish` and reported the failure, so a commit must not follow.
    return;
  }
  if (committed_) return;
  committed_ = true;
  if (handlers_.committed) handlers_.committed();
}

void PageLoader::stop(const foundation::Error& reason) {
  // Recorded before the abort, because `finish` runs inside it and reads the reason there.
  stopReason_ = reason;
  received_.clear();
  reply_->abort();  // reports through `finished` with the reason
}

void PageLoader::cancel() {
  if (reply_) stop(urlError(URLErrorCode::Cancelled, QStringLiteral("The load was cancelled.")));
}

void PageLoader::finish() {
  QNetworkReply* reply = reply_;
  // Cleared before any handler runs, so that `isLoading` is already false there and a handler can
  // start the next load without cancelling this one.
  reply_ = nullptr;
  reply->deleteLater();
  const Handlers handlers = handlers_;
  if (!stopReason_ && reply->error() == QNetworkReply::NoError) {
    received_ += reply->readAll();
    if (received_.size() > maximumPageBytes) stopReason_ = pageTooLarge();
  }
  // A reply without an HTTP status, such as a file's, gives 0 here and passes the test for 400.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (stopReason_ || reply->error() != QNetworkReply::NoError || status >= 400) {
    const URLErrorCode code =
        reply->error() != QNetworkReply::NoError ? urlErrorCode(reply->error()) : URLErrorCode::BadServerResponse;
    // The recorded reason wins over the reply's own error: after the deadline the reply only says
    // it was aborted, while the handler is told `TimedOut`.
    const foundation::Error error = stopReason_.value_or(urlError(code, reply->errorString()));
    if (handlers.failed) handlers.failed(error, committed_);
    return;
  }
  // An empty page brings no bytes to `receive`, so its commit is reported here, keeping commit
  // ahead of finish.
  if (!committed_) {
    committed_ = true;
    if (handlers.committed) handlers.committed();
  }
  const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
  // For "text/html; charset=utf-8" the part before the semicolon gives "text/html"; "charset=" is
  // found at 11, and the text from 11 + 8 = 19 on gives "utf-8".
  Page page{reply->url(), contentType.section(QLatin1Char(';'), 0, 0).trimmed(), {}, received_};
  const qsizetype charset = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
  if (charset >= 0) page.textEncoding = contentType.mid(charset + 8).trimmed();
  if (handlers.finished) handlers.finished(page);
}

}  // namespace platform::net
