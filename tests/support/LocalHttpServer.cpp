/*
 * Runs an HTTP or HTTPS server on a free loopback port and answers with what a test has
 * registered. A request passes through `record`, which notes it, then `responseFor`, which picks
 * the response, and `answer`, which sends it in the chosen manner. This happens on the server's
 * threads while the test registers and asks on its own, so `mutex_` guards the notes, the
 * responses and the callbacks. The constructor binds the port before it starts the listening
 * thread, and the destructor stops the server and waits for that thread.
 */
#include "tests/support/LocalHttpServer.h"

#include "tests/support/RunLoop.h"
#include "tests/support/TestTlsIdentity.h"

#include <httplib.h>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <csignal>

namespace testsupport {

namespace {
const char* defaultContentType = "application/octet-stream";

// The type is looked up apart from the other headers because httplib takes it together with the
// body.
std::string contentTypeOf(const LocalHttpServer::Response& response) {
  for (const auto& [name, value] : response.headers) {
    if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) return value.toStdString();
  }
  return defaultContentType;
}

// Writes the part of a generated body from `offset` on, at most `limit` bytes; every
// byte is its offset modulo 251.
bool writeGenerated(size_t offset, size_t limit, size_t total, httplib::DataSink& sink) {
  constexpr size_t chunk = 64 * 1024;
  // The smallest of the three bounds wins. `offset` must not be past `total`, since the unsigned
  // difference would wrap to a huge size.
  std::string bytes(std::min({chunk, limit, total - offset}), '\0');
  // A byte depends only on its place in the body, so any range can be checked without the whole:
  // offset 300 holds 49, and the second 64 KiB chunk starts at 65536 with 25.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((offset + i) % 251);
  return sink.write(bytes.data(), bytes.size());
}

void answerGenerated(const LocalHttpServer::Response& response, httplib::Response& res) {
  const size_t total = size_t(response.generatedBytes);
  // Only Unannounced matters for a generated body; the other lengths are all sent in full with
  // their size announced.
  if (response.length == LocalHttpServer::Length::Unannounced) {
    res.set_chunked_content_provider(contentTypeOf(response), [total](size_t offset, httplib::DataSink& sink) {
      if (offset >= total) {
        sink.done();
        return true;
      }
      return writeGenerated(offset, total, total, sink);
    });
  } else {
    res.set_content_provider(total, contentTypeOf(response),
                             [total](size_t offset, size_t length, httplib::DataSink& sink) {
                               return writeGenerated(offset, length, total, sink);
                             });
  }
}

void answer(const LocalHttpServer::Response& response, httplib::Response& res,
            const std::shared_ptr<std::atomic<int>>& abandoned) {
  if (response.delaySeconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(qint64(response.delaySeconds * 1000)));
  }
  res.status = response.status;
  for (const auto& [name, value] : response.headers) {
    // The content type is left out here because the calls that set the body below pass it on.
    if (name.compare("Content-Type", Qt::CaseInsensitive) != 0) res.set_header(name.toStdString(), value.toStdString());
  }
  const std::string contentType = contentTypeOf(response);
  if (response.generatedBytes > 0) {
    answerGenerated(response, res);
    return;
  }
  // httplib calls the content providers after the handler has returned, when `response` is gone;
  // the shared copy lives as long as a provider holds it.
  const auto body = std::make_shared<std::string>(response.body.toStdString());
  switch (response.length) {
    case LocalHttpServer::Length::Announced:
      res.set_content(*body, contentType.c_str());
      break;
    case LocalHttpServer::Length::Unannounced:
      res.set_chunked_content_provider(contentType, [body](size_t offset, httplib::DataSink& sink) {
        constexpr size_t chunk = 64 * 1024;
        // Sends at most 64 KiB per call. `done` writes the closing chunk that tells the client the
        // body is complete; an empty body gets there on the first call.
        if (offset < body->size()) {
          sink.write(body->data() + offset, std::min(chunk, body->size() - offset));
        } else {
          sink.done();
        }
        return true;
      });
      break;
    case LocalHttpServer::Length::Truncated:
      res.set_content_provider(body->size(), contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
        // The header announces the full size but only half follows: of 1000 bytes the first call
        // sends 500, and the next, at offset 500, returns false.
        const size_t half = body->size() / 2;
        if (offset < half) sink.write(body->data() + offset, half - offset);
        return offset < half;  // false closes the connection
      });
      break;
    case LocalHttpServer::Length::Trickled:
      // Sends one byte per interval, so a body of 10 bytes takes ten intervals. Returning false
      // after a failed write ends the answer, which is therefore counted as abandoned once.
      res.set_content_provider(
          body->size(), contentType, [body, abandoned](size_t offset, size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::duration<double>(LocalHttpServer::trickleIntervalSeconds));
            // A closed connection fails the write, or the one after it.
            if (sink.write(body->data() + offset, 1)) return true;
            ++*abandoned;
            return false;
          });
      break;
  }
}

// Counts into the atomic counter that is the context's application data.
void countHandshake(const SSL* ssl, int where, int) {
  // OpenSSL calls this for many state changes; the start bit picks out handshakes that begin,
  // including those that fail later.
  if (where & SSL_CB_HANDSHAKE_START) ++*static_cast<std::atomic<int>*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
}

std::unique_ptr<httplib::Server> newServer(const TestTlsIdentity* tls, std::atomic<int>* handshakes) {
  if (!tls) return std::make_unique<httplib::Server>();
  auto server = std::make_unique<httplib::SSLServer>(tls->chainPath().toLocal8Bit().constData(),
                                                     tls->keyPath().toLocal8Bit().constData());
  // The counter is set before the callback that reads it, and has to outlive the server because
  // the context keeps only its address.
  SSL_CTX_set_app_data(server->ssl_context(), handshakes);
  SSL_CTX_set_info_callback(server->ssl_context(), countHandshake);
  return server;
}
}  // namespace

QByteArray LocalHttpServer::Request::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

LocalHttpServer::LocalHttpServer(const TestTlsIdentity* tls, int answersPerConnection)
    : server_(newServer(tls, &handshakes_)), secure_(tls != nullptr) {
  // A write to a connection the client closed must fail, not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  // The request is recorded before it is answered, so a client that has its answer already finds
  // it counted.
  const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    answer(responseFor(record(req)), res, abandoned_);
  };
  const std::string anyPath = R"(/.*)";
  server_->Get(anyPath, handler);
  server_->Post(anyPath, handler);
  // A PUT's body reaches a body receiver in pieces as it arrives, never whole.
  server_->Put(anyPath, [this, handler](const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& content) {
    std::function<void(const Request&, qint64, const QByteArray&)> receiver;
    {
      // Copied under the lock but called without it, so that a slow upload does not hold up other
      // requests or the test's questions.
      std::lock_guard lock(mutex_);
      receiver = bodyReceiver_;
    }
    if (!receiver) {
      // With a content reader httplib leaves the body of `req` unfilled, so it is gathered into a
      // copy that the common handler can record.
      httplib::Request whole = req;
      content([&whole](const char* data, size_t length) {
        whole.body.append(data, length);
        return true;
      });
      handler(whole, res);
      return;
    }
    const Request request = requestOf(req);
    qint64 offset = 0;
    content([&](const char* data, size_t length) {
      // The piece points into httplib's buffer without copying it; a receiver that keeps it beyond
      // the call must make its own copy.
      receiver(request, offset, QByteArray::fromRawData(data, qsizetype(length)));
      offset += qint64(length);
      return true;
    });
    // An empty piece at the offset where the body ended marks the end. The request is then
    // recorded without its body.
    receiver(request, offset, {});
    handler(req, res);
  });
  server_->Patch(anyPath, handler);
  server_->Delete(anyPath, handler);
  // Values below 1 count as 1, which closes a connection after its first answer.
  server_->set_keep_alive_max_count(size_t(std::max(answersPerConnection, 1)));
  if (answersPerConnection > 1) {
    server_->set_keep_alive_timeout(keptAliveIdleSeconds);
    // Nagle's algorithm would hold the last piece of an answer on a kept connection
    // until the client's delayed acknowledgement.
    server_->set_tcp_nodelay(true);
  }
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listening_ = false;
  });
  // A server that could not listen ends its thread at once: no wait for it then.
  while (!server_->is_running() && listening_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
  server_->stop();
  // A connection the program opened but has not sent on yet holds the server until its
  // read timeout; the program's end of it moves only on the main loop, so that runs
  // until the server is done.
  runLoopUntil([this] { return !listening_; });
  // The thread uses this object's members, and destroying a std::thread that was not joined would
  // end the program.
  thread_.join();
}

LocalHttpServer::Request LocalHttpServer::requestOf(const httplib::Request& req) {
  // The path is decoded and has no query, while the target is as sent: "/a%20b?x=1" gives "/a b"
  // and "/a%20b?x=1".
  Request request{QByteArray::fromStdString(req.method), QString::fromStdString(req.path),
                  QByteArray::fromStdString(req.target), {},
                  QByteArray::fromStdString(req.body),   req.remote_port};
  for (const auto& [name, value] : req.headers) {
    request.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
  }
  return request;
}

LocalHttpServer::Request LocalHttpServer::record(const httplib::Request& req) {
  const QString path = QString::fromStdString(req.path);
  Request request = requestOf(req);
  std::lock_guard lock(mutex_);
  ++requests_[path];
  QHash<QString, QString>& parameters = parameters_[path];
  // Keeps only the latest request's parameters, so one that is now absent does not linger. Of a
  // repeated name the last value stays.
  parameters.clear();
  for (const auto& [name, value] : req.params) {
    parameters.insert(QString::fromStdString(name), QString::fromStdString(value));
  }
  received_ << request;
  return request;
}

void LocalHttpServer::serve(const QString& path, Response response) { serveInTurn(path, {std::move(response)}); }

void LocalHttpServer::serveInTurn(const QString& path, QList<Response> responses) {
  std::lock_guard lock(mutex_);
  // Replaces whatever was registered for the path, including responses not yet given.
  responses_.insert(path, std::move(responses));
}

void LocalHttpServer::setBodyReceiver(std::function<void(const Request&, qint64, const QByteArray&)> receiver) {
  std::lock_guard lock(mutex_);
  bodyReceiver_ = std::move(receiver);
}

void LocalHttpServer::setResponder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

LocalHttpServer::Response LocalHttpServer::responseFor(const Request& request) {
  Responder responder;
  {
    std::lock_guard lock(mutex_);
    const auto found = responses_.find(request.path);
    // Uses up the responses until one is left and then repeats it: A and B are given as A, B, B
    // and so on. Registered responses come before the responder, and 404 is the last resort.
    if (found != responses_.end() && !found->isEmpty()) return found->size() > 1 ? found->takeFirst() : found->first();
    responder = responder_;
  }
  // Runs without the lock, so a responder may itself register responses or ask about requests
  // here.
  std::optional<Response> answered = responder ? responder(request) : std::nullopt;
  return answered ? *answered : Response{404, "not found"};
}

QUrl LocalHttpServer::url(const QString& path) const {
  // `path` has to start with "/". It is filled in last, as a later `arg` could take a percent
  // escape in it for a place marker.
  return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(secure_ ? "https" : "http").arg(port_).arg(path));
}

int LocalHttpServer::requestCount(const QString& path) const {
  std::lock_guard lock(mutex_);
  return requests_.value(path);
}

QString LocalHttpServer::lastParameter(const QString& path, const QString& name) const {
  std::lock_guard lock(mutex_);
  return parameters_.value(path).value(name);
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void LocalHttpServer::forgetRequests() {
  std::lock_guard lock(mutex_);
  // Drops only the stored requests; the counts and last parameters by path remain. The squeeze
  // frees the memory that `clear` may keep.
  received_.clear();
  received_.squeeze();
}

int LocalHttpServer::abandonedAnswers() const { return *abandoned_; }

// Stays 0 for a server without TLS, where no callback is installed.
int LocalHttpServer::handshakes() const { return handshakes_; }

}  // namespace testsupport
