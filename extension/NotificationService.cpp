#include "extension/NotificationService.h"

#include "extension/Logging.h"
#include "platform/image/ImageDecoder.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionTask.h"

#include <QDir>
#include <QTemporaryFile>

using platform::net::URLSession;

NotificationService::NotificationService(QString attachmentFolder)
    : attachmentFolder_(std::move(attachmentFolder)), session_(std::make_unique<URLSession>()) {}

NotificationService::~NotificationService() = default;

void NotificationService::didReceiveNotificationRequest(const NotificationContent& content, ContentHandler handler) {
  contentHandler_ = std::move(handler);
  bestAttemptContent_ = content;
  const std::optional<QUrl> url = attachmentURL();
  if (!url) {
    deliver();
    return;
  }
  platform::net::URLRequest request(*url);
  request.deadlineSeconds = downloadDeadlineSeconds;
  download_ = session_->dataTask(
      request, {}, [this](const platform::net::URLResult& result) { receiveDownload(result); }, maximumImageBytes);
}

void NotificationService::serviceExtensionTimeWillExpire() {
  qCInfo(lcNotification) << "The time ran out before the picture arrived";
  deliver();
}

// Only an address the session may fetch: a file or another scheme would make the
// payload's sender choose what is read.
std::optional<QUrl> NotificationService::attachmentURL() const {
  const QString text = bestAttemptContent_->userInfo().value(attachmentPayloadKey).toString();
  if (text.isEmpty()) return std::nullopt;
  const QUrl url(text, QUrl::StrictMode);
  if (URLSession::isPermittedURL(url)) return url;
  qCInfo(lcNotification) << "The picture's address is not a secure web address:" << text;
  return std::nullopt;
}

void NotificationService::receiveDownload(const platform::net::URLResult& result) {
  download_.reset();
  if (result.error) {
    qCInfo(lcNotification) << "The picture did not download:" << result.error->description();
  } else if (platform::image::ImageDecoder::decode(result.data, maximumImageSide).isNull()) {
    qCInfo(lcNotification) << "The download is not a picture";
  } else if (const auto attachment = storeImage(result.data)) {
    bestAttemptContent_->setAttachments({*attachment});
  }
  deliver();
}

// The bytes as they came, not re-encoded, under the JPEG hint whatever they are. The
// file is created anew (owner-only) under a name nobody can foresee, so nothing
// planted in the folder, a link least of all, is ever written through; it is
// removed again unless it is attached.
std::optional<NotificationAttachment> NotificationService::storeImage(const QByteArray& data) const {
  QTemporaryFile file(QDir(attachmentFolder_).filePath(imageFileTemplate));
  if (!file.open() || file.write(data) != data.size() || !file.flush()) {
    qCInfo(lcNotification) << "Cannot write the picture into" << attachmentFolder_ << ":" << file.errorString();
    return std::nullopt;
  }
  QString error;
  const auto attachment = NotificationAttachment::attachment(attachmentIdentifier, QUrl::fromLocalFile(file.fileName()),
                                                             NotificationAttachment::jpegTypeIdentifier, &error);
  if (!attachment) {
    qCInfo(lcNotification) << "The picture cannot be attached:" << error;
    return std::nullopt;
  }
  file.setAutoRemove(false);
  return attachment;
}

void NotificationService::deliver() {
  if (download_) std::exchange(download_, nullptr)->cancel();
  if (const ContentHandler handler = std::exchange(contentHandler_, nullptr)) handler(*bestAttemptContent_);
}
