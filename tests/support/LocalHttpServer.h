#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace testsupport {

class TestTlsIdentity;

// An HTTP server on 127.0.0.1, at a free port, answering requests of any method on
// a thread of its own for the life of the object, over TLS when given an identity.
// Paths it was not told about get 404. It records every request it receives.
class LocalHttpServer {
 public:
  // How long a server whose connections carry more than one answer keeps one open
  // for its next request. The server's end waits that long for an idle connection,
  // unless the client closes it first. Long enough to outlast the tens of handshakes a
  // test makes elsewhere meanwhile, which take seconds in a sanitizer build under load.
  static constexpr int keptAliveIdleSeconds = 30;
  enum class Length {
    Announced,    // Content-Length, then the whole body
    Unannounced,  // chunked, no length
    Truncated,    // announces the whole body, sends half of it, then closes
    Trickled,     // announces the whole body, then sends it one byte every `trickleIntervalSeconds`
  };
  static constexpr double trickleIntervalSeconds = 0.05;
  struct Response {
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    Response(int status = 200, QByteArray body = {}, Length length = Length::Announced, double delaySeconds = 0,
             Headers headers = {})
        : status(status),
          body(std::move(body)),
          length(length),
          delaySeconds(delaySeconds),
          headers(std::move(headers)) {}

    // A 200 answer of `bytes` bytes made while it is sent, so that the server holds
    // none of it in memory.
    static Response generated(qint64 bytes, Length length) {
      Response response{200, {}, length};
      response.generatedBytes = bytes;
      return response;
    }

    int status;
    QByteArray body;
    Length length;
    double delaySeconds;  // before the answer starts
    Headers headers;
    qint64 generatedBytes = 0;  // with an empty `body`: the length of a generated one
  };

  struct Request {
    QByteArray method;
    QString path;
    QByteArray target;  // path and query as sent, still escaped
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The client's port: requests with the same one came over the same connection.
    int clientPort = 0;
    // Null when the request had no such header.
    QByteArray header(const QByteArray& name) const;
  };

  // A connection carries up to `answersPerConnection` answers, the last of them with
  // "Connection: close".
  explicit LocalHttpServer(const TestTlsIdentity* tls = nullptr, int answersPerConnection = 1);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void serve(const QString& path, Response response);
  void serve(const QString& path, const QByteArray& body) { serve(path, Response{200, body}); }
  // Answers the requests for `path` with `responses` in turn, the last one again
  // once they are used up.
  void serveInTurn(const QString& path, QList<Response> responses);
  // Hands the body of every PUT to `receiver` piece by piece as it arrives, on the
  // server's thread and before the answer: `request` (without body) says whose,
  // `offset` where `piece` starts in the body; a last call with an empty piece at
  // the body's length ends it. The server keeps no such body, so large uploads
  // never sit in memory.
  void setBodyReceiver(std::function<void(const Request& request, qint64 offset, const QByteArray& piece)> receiver);
  // Answers, on the server's thread, the requests for paths that `serve` was not told
  // about; where it gives no answer, 404.
  using Responder = std::function<std::optional<Response>(const Request& request)>;
  void setResponder(Responder responder);
  QUrl url(const QString& path) const;
  // How many requests for `path` arrived so far.
  int requestCount(const QString& path) const;
  // The query parameter `name` of the last request for `path`, decoded as the server
  // parses it; null when it had none.
  QString lastParameter(const QString& path, const QString& name) const;
  // Every request received so far, in order of arrival.
  QList<Request> requests() const;
  // Lets go of the requests kept for `requests()`, so that a long run of them does not
  // weigh on the memory a test measures; their counts stay.
  void forgetRequests();
  // How many trickled answers ended because the client closed the connection.
  int abandonedAnswers() const;
  // How many TLS handshakes clients began with the server.
  int handshakes() const;

 private:
  static Request requestOf(const httplib::Request& req);
  Request record(const httplib::Request& req);
  Response responseFor(const Request& request);
  std::atomic<int> handshakes_ = 0;  // before the server, which counts into it
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> listening_ = true;
  int port_ = 0;
  mutable std::mutex mutex_;
  QHash<QString, QList<Response>> responses_;
  std::function<void(const Request&, qint64, const QByteArray&)> bodyReceiver_;
  Responder responder_;
  QHash<QString, int> requests_;
  QHash<QString, QHash<QString, QString>> parameters_;
  QList<Request> received_;
  std::shared_ptr<std::atomic<int>> abandoned_ = std::make_shared<std::atomic<int>>(0);
  bool secure_ = false;
};

}  // namespace testsupport
