#pragma once

#include "extension/NotificationContent.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform::net {
class URLSession;
class URLSessionTask;
struct URLResult;
}  // namespace platform::net

// Adds the picture named by a notification's payload to it before it is shown. One
// instance serves one notification, on the main thread: it downloads the picture
// (https only, plain http only from the loopback interface), checks that it decodes,
// writes it unchanged into a file of its own, made anew in the attachment folder, and
// attaches it with the JPEG type hint. Any failure, or the time running out, delivers the content as it came. The
// handler is called exactly once, and a notification delivered without its picture
// leaves no file behind.
class NotificationService {
 public:
  using ContentHandler = std::function<void(const NotificationContent&)>;

  static inline const QString attachmentPayloadKey = QStringLiteral("my-attachment");
  // The picture's file; the X's become what sets it apart from every other file.
  static inline const QString imageFileTemplate = QStringLiteral("NotifyImage-XXXXXX.jpeg");
  static inline const QString attachmentIdentifier = QStringLiteral("image");
  // A larger answer is abandoned as soon as it passes this.
  static constexpr qint64 maximumImageBytes = 10 * 1024 * 1024;
  // A picture that declares a longer edge is not decoded.
  static constexpr int maximumImageSide = 4096;
  // The whole download's time, however steadily the bytes trickle in.
  static constexpr double downloadDeadlineSeconds = 30;

  // `attachmentFolder` receives the picture; it must exist.
  explicit NotificationService(QString attachmentFolder);
  ~NotificationService();
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  // The handler runs before this returns when there is nothing to download, else later.
  void didReceiveNotificationRequest(const NotificationContent& content, ContentHandler handler);
  // The time granted is over: delivers the content as it is now and stops the download.
  void serviceExtensionTimeWillExpire();

  const std::optional<NotificationContent>& bestAttemptContent() const { return bestAttemptContent_; }

 private:
  std::optional<QUrl> attachmentURL() const;
  void receiveDownload(const platform::net::URLResult& result);
  std::optional<NotificationAttachment> storeImage(const QByteArray& data) const;
  void deliver();

  const QString attachmentFolder_;
  ContentHandler contentHandler_;
  std::optional<NotificationContent> bestAttemptContent_;
  std::unique_ptr<platform::net::URLSession> session_;
  std::shared_ptr<platform::net::URLSessionTask> download_;
};
