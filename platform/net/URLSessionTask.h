#pragma once

#include "platform/net/ServerTrustCheck.h"
#include "platform/net/URLSession.h"

#include <QFile>
#include <QUrl>

#include <memory>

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
  void start(QNetworkReply* reply, double deadlineSeconds);
  void failBeforeStart(const QUrl& url, const foundation::Error& error);
  bool openFile();
  QIODevice* uploadBody() const { return uploadFile_.get(); }
  void sendOnceTrusted();
  bool refusesServer(const ServerTrust& trust);
  void checkServerTrust();
  void sendUpload(qint64 bytes, qint64 expected);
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
  std::unique_ptr<QIODevice> uploadFile_;
  std::unique_ptr<ServerTrustCheck> trustCheck_;
  URLRequest request_;
  QNetworkReply* reply_ = nullptr;
  QTimer* deadline_ = nullptr;  // a child of the reply, so it outlasts a task ended by it
  QUrl originalURL_;
  QByteArray body_;
  TransferProgress transferred_;
  int statusCode_ = 0;
  bool running_ = false;
};

}  // namespace platform::net
