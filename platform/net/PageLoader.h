#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::net {

// Fetches one document (http, https or file) on the main loop and reports its
// stages: first bytes arrived, then finished or failed. A failure says whether it
// came before or after the first bytes; a cancel fails with the cancelled code.
// A page larger than `maximumPageBytes`, one whose server stays silent for longer
// than the idle timeout, or one that takes longer than `deadlineSeconds` in all,
// fails like any other transfer.
class PageLoader {
 public:
  struct Page {
    QUrl url;  // after redirects
    QString mimeType;
    QString textEncoding;
    QByteArray data;
  };
  struct Handlers {
    std::function<void()> committed;
    std::function<void(const Page&)> finished;
    std::function<void(const foundation::Error&, bool afterCommit)> failed;
    // Asked before each redirect is followed; answering false stops the load as cancelled.
    std::function<bool(const QUrl& target)> redirecting = {};
  };

  static constexpr qint64 maximumPageBytes = 8 * 1024 * 1024;
  static constexpr double defaultIdleTimeoutSeconds = 60;
  static constexpr double deadlineSeconds = 120;

  explicit PageLoader(double idleTimeoutSeconds = defaultIdleTimeoutSeconds);
  ~PageLoader();
  PageLoader(const PageLoader&) = delete;
  PageLoader& operator=(const PageLoader&) = delete;

  // Starts a load; a load still running is cancelled first.
  void load(const QUrl& url, Handlers handlers);
  void cancel();
  bool isLoading() const { return reply_ != nullptr; }

 private:
  void receive();
  void stop(const foundation::Error& reason);
  void finish();

  const double idleTimeoutSeconds_;
  std::unique_ptr<QNetworkAccessManager> manager_;
  QNetworkReply* reply_ = nullptr;
  Handlers handlers_;
  bool committed_ = false;
  QByteArray received_;
  std::optional<foundation::Error> stopReason_;
};

}  // namespace platform::net