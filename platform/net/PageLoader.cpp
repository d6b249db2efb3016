#include "platform/net/PageLoader.h"

#include "platform/net/URLError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform::net {

PageLoader::PageLoader() : manager_(std::make_unique<QNetworkAccessManager>()) {}

PageLoader::~PageLoader() {
  if (reply_) {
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
  if (!url.isValid() || url.isRelative()) {
    const auto failed = handlers_.failed;
    if (failed) failed(urlError(URLErrorCode::BadURL, QStringLiteral("The address is not valid.")), false);
    return;
  }
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  reply_ = manager_->get(request);
  QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] {
    received_ += reply_->readAll();
    if (committed_) return;
    committed_ = true;
    if (handlers_.committed) handlers_.committed();
  });
  QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { finish(); });
}

void PageLoader::cancel() {
  if (reply_) reply_->abort();  // reports through `finished` with the cancelled code
}

void PageLoader::finish() {
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->deleteLater();
  const Handlers handlers = handlers_;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError || status >= 400) {
    const URLErrorCode code =
        reply->error() != QNetworkReply::NoError ? urlErrorCode(reply->error()) : URLErrorCode::BadServerResponse;
    const QString description = reply->errorString();
    if (handlers.failed) handlers.failed(urlError(code, description), committed_);
    return;
  }
  received_ += reply->readAll();
  if (!committed_) {
    committed_ = true;
    if (handlers.committed) handlers.committed();
  }
  const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
  Page page{reply->url(), contentType.section(QLatin1Char(';'), 0, 0).trimmed(), {}, received_};
  const qsizetype charset = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
  if (charset >= 0) page.textEncoding = contentType.mid(charset + 8).trimmed();
  if (handlers.finished) handlers.finished(page);
}

}  // namespace platform::net