#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;

// One running program per user and home folder: a second start hands its arguments
// (links, files, quick-action options) to the running program and ends. The socket
// lies in the user's private runtime folder, and each side talks only to a process
// of the same user: a hand-over from another user is dropped unread, and a start
// that finds another user's program listening hands it nothing and runs itself.
// Main thread.
class SBAppSingleInstance : public QObject {
 public:
  using Receiver = std::function<void(const QStringList& arguments)>;

  // True when a running program took the arguments; the caller then ends.
  static bool handOver(const QStringList& arguments);
  // Listens for later starts; null when the socket cannot be opened.
  static std::unique_ptr<SBAppSingleInstance> listen(Receiver receiver);
  ~SBAppSingleInstance() override;

  // The socket's path; empty when the user has no private runtime folder, and then
  // every start runs on its own.
  static QString serverName();

 private:
  SBAppSingleInstance(std::unique_ptr<QLocalServer> server, Receiver receiver);

  std::unique_ptr<QLocalServer> server_;
  Receiver receiver_;
};
