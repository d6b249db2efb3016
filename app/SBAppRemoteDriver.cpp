/*
 * Serves a line-based query protocol on a local socket named by an environment variable. The
 * factory returns an object only once it is listening. Incoming data of each connection then goes
 * to answer, which splits it into lines, and on to reply, which reads the current state of the
 * window host, the views and the application.
 */
#include "app/SBAppRemoteDriver.h"

#include "platform/ui/controllers/Application.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcRemoteDriver, "vocalyne.app.remotedriver")
}

std::unique_ptr<SBAppRemoteDriver> SBAppRemoteDriver::startIfAsked(platform::ui::WindowHost& host) {
  const QString path = qEnvironmentVariable(socketVariable);
  if (path.isEmpty()) return nullptr;
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  // A run that crashed can leave its socket file behind, and listen would then fail with the
  // address in use.
  QLocalServer::removeServer(path);
  if (!server->listen(path)) {
    qCWarning(lcRemoteDriver) << "Cannot listen on" << path << server->errorString();
    return nullptr;
  }
  return std::unique_ptr<SBAppRemoteDriver>(new SBAppRemoteDriver(host, std::move(server)));
}

SBAppRemoteDriver::SBAppRemoteDriver(platform::ui::WindowHost& host, std::unique_ptr<QLocalServer> server)
    : host_(host), server_(std::move(server)) {
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::readyRead, this, [this, client] { answer(*client); });
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
  });
}

SBAppRemoteDriver::~SBAppRemoteDriver() = default;

void SBAppRemoteDriver::answer(QLocalSocket& client) {
  // A line that has arrived in part stays buffered until a later readyRead completes it.
  while (client.canReadLine()) {
    const QString request = QString::fromUtf8(client.readLine()).trimmed();
    client.write(reply(request).toUtf8() + '\n');
  }
}

QString SBAppRemoteDriver::reply(const QString& request) const {
  if (request == QLatin1String("window")) return QString::number(host_.winId());
  if (request == QLatin1String("busy")) {
    return platform::ui::Application::shared().isIgnoringInteractionEvents() ? QStringLiteral("yes")
                                                                             : QStringLiteral("no");
  }
  // The trailing space belongs to the prefix: since requests are trimmed, a bare "find" ends as an
  // unknown request.
  static const QString find = QStringLiteral("find ");
  static const QString value = QStringLiteral("value ");
  const platform::ui::TestDriver driver(host_.window());
  if (request.startsWith(find)) {
    const platform::ui::View* view = driver.find(request.mid(find.size()));
    if (!view) return QStringLiteral("none");
    // Clipped to the window first, so a partly visible view gives a point inside it: one from x
    // -40 to 60 answers 30, not 10.
    const QPointF centre = view->convertRect(view->bounds(), nullptr).intersected(host_.window().bounds()).center();
    return QStringLiteral("%1 %2").arg(qRound(centre.x())).arg(qRound(centre.y()));
  }
  if (request.startsWith(value)) {
    const platform::ui::View* view = driver.find(request.mid(value.size()));
    return view ? view->accessibilityValue() : QStringLiteral("none");
  }
  return QStringLiteral("unknown request");
}
