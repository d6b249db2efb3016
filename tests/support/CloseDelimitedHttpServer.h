#pragma once

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// A plain HTTP server on 127.0.0.1 of the old, careless kind that LocalHttpServer
// cannot play: its answer is HTTP/1.0 with no length, its body ends where it closes
// the connection, and it may answer before it has read the request's body, or never
// answer at all. It serves every connection alike on a thread of its own.
class CloseDelimitedHttpServer {
 public:
  enum class Behaviour {
    AnswerAtOnce,     // answers once the request's head is in, leaving its body unread
    AnswerAfterBody,  // reads the request's whole body (its Content-Length), then answers
    Stall,            // reads the request's head, then neither reads nor writes again
  };
  struct Answer {
    Answer(Behaviour behaviour = Behaviour::AnswerAtOnce, QByteArray body = {}, qint64 generatedBytes = 0,
           QByteArray status = "200 OK")
        : behaviour(behaviour), body(std::move(body)), generatedBytes(generatedBytes), status(std::move(status)) {}

    Behaviour behaviour;
    QByteArray body;
    // With an empty `body`: a body of this many bytes made while it is sent (byte i
    // is i modulo 251), so the server holds none of it.
    qint64 generatedBytes;
    QByteArray status;
  };

  explicit CloseDelimitedHttpServer(Answer answer);
  ~CloseDelimitedHttpServer();
  CloseDelimitedHttpServer(const CloseDelimitedHttpServer&) = delete;
  CloseDelimitedHttpServer& operator=(const CloseDelimitedHttpServer&) = delete;

  QUrl url(const QString& path) const;
  // Connections accepted so far.
  int connections() const { return connections_; }

 private:
  void serve();
  void answer(int connection);
  bool sendAnswer(int connection) const;
  bool sendAll(int connection, const char* data, size_t length) const;
  bool waitReadable(int fd) const;

  const Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::vector<int> stalled_;  // the server thread's own
  std::thread thread_;
};

}  // namespace testsupport
