/*
 * Passes a start's arguments to a running program over a local socket, as one line of JSON.
 * handOver() is the sending side; the object from listen() is the receiving side, which takes one
 * line from a connection and gives it to the receiver, or holds it until setReceiver() supplies
 * one. Both sides get the socket's path from serverName() and share the size limit and the user
 * check, so a change to any of these affects both.
 */
#include "app/SBAppSingleInstance.h"

#include "app/SBAppRunLock.h"
#include "platform/foundation/StandardPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {
// Applies to connecting and to writing separately, so one hand-over can block for up to about 4
// seconds.
constexpr int handOverMilliseconds = 2000;
constexpr qint64 longestHandOver = 64 * 1024;

// Whether the process at the other end of `socket` runs as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t length = sizeof peer;
  // The kernel supplies the peer's user id, so it does not depend on anything the peer sends. A
  // failed query counts as another user.
  return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
         peer.uid == getuid();
}
}  // namespace

QString SBAppSingleInstance::serverName() {
  const QString folder = platform::foundation::StandardPaths::runtime();
  if (folder.isEmpty()) return {};
  // Named after the folder the run lock is on: a start that finds it held finds this socket.
  return folder + QStringLiteral("/instance-") + SBAppRunLock::projectsFolderKey();
}

SBAppSingleInstance::HandOver SBAppSingleInstance::handOver(const QStringList& arguments, QString* reason) {
  const QString name = serverName();
  if (name.isEmpty()) return HandOver::noProgram;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(handOverMilliseconds)) return HandOver::noProgram;
  // Links and files go to this user's program only; another user's listener is
  // left, and this start goes on as the running program.
  if (!peerIsThisUser(socket)) return HandOver::noProgram;
  // Compact JSON escapes a line break inside an argument, so the newline added here is the only
  // one and marks the end of the message.
  const QByteArray line = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
  QString failure;
  if (line.size() > longestHandOver) {
    failure = QStringLiteral("the arguments are longer than the %1 bytes a start may hand over").arg(longestHandOver);
  } else if (socket.write(line) != line.size() || !socket.waitForBytesWritten(handOverMilliseconds)) {
    failure = socket.errorString();
  }
  // The receiver sends no answer: taken means that the whole line was written to the socket.
  if (failure.isEmpty()) return HandOver::taken;
  if (reason) *reason = failure;
  return HandOver::failed;
}

std::unique_ptr<SBAppSingleInstance> SBAppSingleInstance::listen(Receiver receiver) {
  const QString name = serverName();
  if (name.isEmpty()) return nullptr;
  auto server = std::make_unique<QLocalServer>();
  // Must come before listen(), which creates the socket with these access rights.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left by a program that ended without closing it answers nobody.
  QLocalServer::removeServer(name);
  if (!server->listen(name)) return nullptr;
  return std::unique_ptr<SBAppSingleInstance>(new SBAppSingleInstance(std::move(server), std::move(receiver)));
}

SBAppSingleInstance::SBAppSingleInstance(std::unique_ptr<QLocalServer> server, Receiver receiver)
    : server_(std::move(server)), receiver_(std::move(receiver)) {
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      // The server owns its pending sockets; without this, closed ones would pile up until the
      // server itself goes.
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      if (!peerIsThisUser(*client)) {
        client->abort();
        client->deleteLater();
        continue;
      }
      connect(client, &QLocalSocket::readyRead, client, [this, client] {
        // Checked before looking for a line, so input without a newline does not grow the buffer
        // without end.
        if (client->bytesAvailable() > longestHandOver) {
          client->abort();
          return;
        }
        // The line may arrive in pieces; they stay buffered, and the next readyRead looks again.
        if (!client->canReadLine()) return;
        // Text that is not a JSON array gives an empty list, and an element that is not a string
        // gives an empty string.
        const QJsonArray arguments = QJsonDocument::fromJson(client->readLine()).array();
        QStringList list;
        for (const auto& argument : arguments) list.push_back(argument.toString());
        client->disconnectFromServer();
        receive(list);
      });
    }
  });
}

SBAppSingleInstance::~SBAppSingleInstance() = default;

void SBAppSingleInstance::setReceiver(Receiver receiver) {
  receiver_ = std::move(receiver);
  // held_ is emptied before the loop, so lists added while a receiver runs do not change the one
  // being walked. With an empty receiver, receive() puts them all back in order.
  for (const QStringList& arguments : std::exchange(held_, {})) receive(arguments);
}

void SBAppSingleInstance::receive(const QStringList& arguments) {
  if (receiver_) {
    receiver_(arguments);
  } else {
    held_ << arguments;
  }
}
