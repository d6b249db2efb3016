#pragma once

#include "platform/net/PublicKeyPinning.h"
#include "platform/net/URLSession.h"

#include <QFile>
#include <QSslError>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkReply;
class QTimer;

namespace platform::net {

// One transfer of a URLSession, used on the main thread. The session owns it
// while it runs; a caller keeps the handle to cancel it or to tell whether a
// result belongs to it.
class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
 public:
  URLSessionTask(URLSession& session, URLSession::ProgressHandler progress, URLSession::Completion completion,
                 qint64 maximumBodyBytes, QString filePath);
  ~URLSessionTask();
  URLSessionTask(const URLSessionTask&) = delete;
  URLSessionTask& operator=(const URLSessionTask&) = delete;

  const QUrl& originalURL() const { return originalURL_; }
  bool isRunning() const { return running_; }
  // Stops the transfer; no handler is called afterwards.
  void cancel();

 private:
  friend class URLSession;
  void start(QNetworkReply* reply, const URLRequest& request);
  QTimer* startTimer(QNetworkReply* reply, double seconds, const foundation::Error& error);
  void startSendRateFloor(QNetworkReply* reply, const URLRequest& request);
  void failBeforeStart(const QUrl& url, const foundation::Error& error);
  bool openFile();
  bool openUploadFile();
  bool isUpload() const { return !uploadFilePath_.isEmpty(); }
  QIODevice* uploadBody() const { return uploadFile_.get(); }
  void sendRequest();
  void judgePinnedServer(const QList<QSslError>& errors);
  void sendUpload(qint64 bytes, qint64 expected);
  void startAnswerDeadline();
  void receiveHeaders();
  void receiveBody();
  void redirect(const QUrl& target);
  bool isCredentialHeader(const QByteArray& header) const;
  bool carriesCredentials() const;
  void followAnew(const QUrl& target, bool keepsCredentials);
  void finishReply();
  void failTooLarge();
  void fail(const foundation::Error& error, QByteArray errorPage = {});
  void complete(URLResult result);
  void releaseReply();

  URLSession& session_;
  URLSession::ProgressHandler progress_;
  URLSession::Completion completion_;
  const qint64 maximumBodyBytes_;
  const QString filePath_;
  std::unique_ptr<QFile> file_;
  QString uploadFilePath_;
  FileRange uploadRange_;
  std::unique_ptr<QIODevice> uploadFile_;    // the current request's; handed to its reply when that ends
  std::optional<PublicKeyPinning> pinning_;  // while the request goes to a pinned host
  URLRequest request_;
  QNetworkReply* reply_ = nullptr;
  QTimer* deadline_ = nullptr;  // children of the reply
  QTimer* idle_ = nullptr;      // restarted whenever a byte moves either way
  QTimer* sendRate_ = nullptr;  // while an upload's body is sent under a floor rate
  QTimer* answer_ = nullptr;    // once the body is sent, under an answer deadline
  qint64 bytesSent_ = 0;
  qint64 bytesSentBeforeWindow_ = 0;
  QUrl originalURL_;
  QByteArray body_;
  TransferProgress transferred_;
  int statusCode_ = 0;
  bool running_ = false;
};

}  // namespace platform::net
