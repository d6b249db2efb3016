#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace httplib {
class Server;
}

namespace testsupport {

// A plain HTTP server on 127.0.0.1, at a free port, answering GET requests on a
// thread of its own for the life of the object. Paths it was not told about get 404.
class LocalHttpServer {
 public:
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

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void serve(const QString& path, Response response);
  void serve(const QString& path, const QByteArray& body) { serve(path, Response{200, body}); }
  QUrl url(const QString& path) const;
  // How many requests for `path` arrived so far.
  int requestCount(const QString& path) const;
  // The query parameter `name` of the last request for `path`, decoded as the server
  // parses it; null when it had none.
  QString lastParameter(const QString& path, const QString& name) const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  QHash<QString, Response> responses_;
  QHash<QString, int> requests_;
  QHash<QString, QHash<QString, QString>> parameters_;
};

}  // namespace testsupport
