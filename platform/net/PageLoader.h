#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::net {

// Fetches one document (http, https or file) on the main loop and reports its
// stages: first bytes arrived, then finished or failed. A failure says whether it
// came before or after the first bytes; a cancel fails with the cancelled code.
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
  };

  PageLoader();
  ~PageLoader();
  PageLoader(const PageLoader&) = delete;
  PageLoader& operator=(const PageLoader&) = delete;

  // Starts a load; a load still running is cancelled first.
  void load(const QUrl& url, Handlers handlers);
  void cancel();
  bool isLoading() const { return reply_ != nullptr; }

 private:
  void finish();

  std::unique_ptr<QNetworkAccessManager> manager_;
  QNetworkReply* reply_ = nullptr;
  Handlers handlers_;
  bool committed_ = false;
  QByteArray received_;
};

}  // namespace platform::net