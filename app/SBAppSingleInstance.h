#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;

// One running program per user and home folder: a second start hands its arguments
// (links, files, quick-action options) to the running program and ends. The socket
// is reachable by this user only. Main thread.
class SBAppSingleInstance : public QObject {
 public:
  using Receiver = std::function<void(const QStringList& arguments)>;

  // True when a running program took the arguments; the caller then ends.
  static bool handOver(const QStringList& arguments);
  // Listens for later starts; null when the socket cannot be opened.
  static std::unique_ptr<SBAppSingleInstance> listen(Receiver receiver);
  ~SBAppSingleInstance() override;

  static QString serverName();

 private:
  SBAppSingleInstance(std::unique_ptr<QLocalServer> server, Receiver receiver);

  std::unique_ptr<QLocalServer> server_;
  Receiver receiver_;
};
