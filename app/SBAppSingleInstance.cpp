#include "app/SBAppSingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int handOverMilliseconds = 2000;
constexpr qint64 longestHandOver = 64 * 1024;
}  // namespace

QString SBAppSingleInstance::serverName() {
  const QByteArray home = QDir::homePath().toUtf8();
  return QStringLiteral("vocalyne-") +
         QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
}

bool SBAppSingleInstance::handOver(const QStringList& arguments) {
  QLocalSocket socket;
  socket.connectToServer(serverName());
  if (!socket.waitForConnected(handOverMilliseconds)) return false;
  socket.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n');
  return socket.waitForBytesWritten(handOverMilliseconds);
}

std::unique_ptr<SBAppSingleInstance> SBAppSingleInstance::listen(Receiver receiver) {
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left by a program that ended without closing it answers nobody.
  QLocalServer::removeServer(serverName());
  if (!server->listen(serverName())) return nullptr;
  return std::unique_ptr<SBAppSingleInstance>(new SBAppSingleInstance(std::move(server), std::move(receiver)));
}

SBAppSingleInstance::SBAppSingleInstance(std::unique_ptr<QLocalServer> server, Receiver receiver)
    : server_(std::move(server)), receiver_(std::move(receiver)) {
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, client, [this, client] {
        if (client->bytesAvailable() > longestHandOver) {
          client->abort();
          return;
        }
        if (!client->canReadLine()) return;
        const QJsonArray arguments = QJsonDocument::fromJson(client->readLine()).array();
        QStringList list;
        for (const auto& argument : arguments) list.push_back(argument.toString());
        client->disconnectFromServer();
        receiver_(list);
      });
    }
  });
}

SBAppSingleInstance::~SBAppSingleInstance() = default;
