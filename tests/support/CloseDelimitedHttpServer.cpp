/*
 * Serves HTTP/1.0 over raw loopback sockets from one thread, which finishes with a connection
 * before it accepts the next. The constructor opens the listener and learns its port before
 * starting the thread; the destructor raises stopping_ and joins. Waits are short polls repeated
 * until a socket is ready or that flag is set, so a silent client cannot hold up the end of a
 * test.
 */
#include "tests/support/CloseDelimitedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace testsupport {

namespace {
constexpr int pollMilliseconds = 20;

qint64 contentLengthOf(const QByteArray& head) {
  // Lines still end in a carriage return, which trimming removes: "content-length: 12" gives 12 in
  // either case of letters. A missing or unreadable length counts as 0.
  for (const QByteArray& line : head.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0) {
      return line.mid(colon + 1).trimmed().toLongLong();
    }
  }
  return 0;
}

}  // namespace

CloseDelimitedHttpServer::CloseDelimitedHttpServer(Answer answer) : answer_(std::move(answer)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, so bind picks a free one, and getsockname writes it back into the
  // same address.
  socklen_t length = sizeof address;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
  ::listen(listener_, 16);
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

CloseDelimitedHttpServer::~CloseDelimitedHttpServer() {
  stopping_ = true;
  // The thread uses the listener and stalled_, so it must have ended before either is touched
  // here.
  thread_.join();
  for (const int connection : stalled_) ::close(connection);
  ::close(listener_);
}

QUrl CloseDelimitedHttpServer::url(const QString& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
}

bool CloseDelimitedHttpServer::waitReadable(int fd) const {
  pollfd watched{fd, POLLIN, 0};
  while (!stopping_) {
    // Poll also wakes for a hang-up or an error, so true only means that the next call will not
    // block; recv then tells data from an end.
    if (::poll(&watched, 1, pollMilliseconds) > 0) return true;
  }
  return false;
}

void CloseDelimitedHttpServer::serve() {
  while (waitReadable(listener_)) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    ++connections_;
    answer(connection);
  }
}

void CloseDelimitedHttpServer::answer(int connection) {
  QByteArray received;
  char buffer[64 * 1024];
  // The head may come in pieces, and the last piece may already carry the start of the body.
  while (!received.contains("\r\n\r\n")) {
    const ssize_t read = waitReadable(connection) ? ::recv(connection, buffer, sizeof buffer, 0) : 0;
    if (read <= 0) {
      ::close(connection);
      return;
    }
    received.append(buffer, read);
  }
  if (answer_.behaviour == Behaviour::Stall) {
    // Left open until the destructor, so the client sees neither an answer nor a close, while
    // serve() goes on to other connections.
    stalled_.push_back(connection);
    return;
  }
  if (answer_.behaviour == Behaviour::AnswerAfterBody) {
    const qsizetype headLength = received.indexOf("\r\n\r\n") + 4;
    // Body bytes that came with the head are already read: with a head of 100 bytes, 1500 received
    // and a length of 5000, 3600 are left.
    qint64 left = contentLengthOf(received.left(headLength)) - (received.size() - headLength);
    while (left > 0 && waitReadable(connection)) {
      const ssize_t read = ::recv(connection, buffer, sizeof buffer, 0);
      if (read <= 0) break;
      left -= read;
    }
  }
  if (sendAnswer(connection)) {
    // The end of the body: then whatever the client still sends is read and dropped
    // until it closes, so the close is an orderly one rather than a reset.
    ::shutdown(connection, SHUT_WR);
    while (waitReadable(connection) && ::recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
  }
  ::close(connection);
}

bool CloseDelimitedHttpServer::sendAll(int connection, const char* data, size_t length) const {
  pollfd watched{connection, POLLOUT, 0};
  while (length > 0 && !stopping_) {
    if (::poll(&watched, 1, pollMilliseconds) <= 0) continue;
    // MSG_NOSIGNAL turns a client that has gone into a failed send instead of a SIGPIPE that would
    // end the test program. MSG_DONTWAIT sends what fits, so a large body cannot block past
    // stopping_.
    const ssize_t sent = ::send(connection, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent <= 0) return false;
    data += sent;
    length -= size_t(sent);
  }
  return length == 0;
}

bool CloseDelimitedHttpServer::sendAnswer(int connection) const {
  const QByteArray head = "HTTP/1.0 " + answer_.status + "\r\nConnection: close\r\n\r\n";
  if (!sendAll(connection, head.constData(), size_t(head.size()))) return false;
  if (!answer_.body.isEmpty()) return sendAll(connection, answer_.body.constData(), size_t(answer_.body.size()));
  std::string chunk(64 * 1024, '\0');
  for (qint64 offset = 0; offset < answer_.generatedBytes && !stopping_;) {
    const size_t length = size_t(std::min<qint64>(qint64(chunk.size()), answer_.generatedBytes - offset));
    // Counts from the start of the body, not of the chunk, so the pattern runs on across chunks:
    // the second begins with 65536 % 251 = 25.
    for (size_t i = 0; i < length; ++i) chunk[i] = char((offset + qint64(i)) % 251);
    if (!sendAll(connection, chunk.data(), length)) return false;
    offset += qint64(length);
  }
  return true;
}

}  // namespace testsupport
