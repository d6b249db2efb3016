#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;

// The hand-over between starts of the program: a start that finds the projects'
// folder held by a running program hands its arguments (links, files, quick-action
// options) to it and ends. The socket lies in the user's private runtime folder, and
// each side talks only to a process of the same user: a hand-over from another user
// is dropped unread, and a start that finds another user's program listening hands
// it nothing. Main thread.
class SBAppSingleInstance : public QObject {
 public:
  using Receiver = std::function<void(const QStringList& arguments)>;
  enum class HandOver {
    noProgram,  // none of this user's runs: the caller runs as the program
    taken,      // the running program took the arguments: the caller ends
    failed,     // the running program could not be handed them: the caller ends, failing
  };

  // Hands the arguments (file names absolute: the running program works in another
  // folder) to this user's running program; `reason` says why it failed.
  static HandOver handOver(const QStringList& arguments, QString* reason = nullptr);
  // Listens for later starts; null when the socket cannot be opened. Made as soon as
  // the run holds the projects' folder, since a later start waits for it.
  static std::unique_ptr<SBAppSingleInstance> listen(Receiver receiver = {});
  ~SBAppSingleInstance() override;

  // Hands what arrived before, in order, and everything after to `receiver`.
  void setReceiver(Receiver receiver);

  // The socket's path; empty when the user has no private runtime folder, and then
  // no start can hand anything over.
  static QString serverName();

 private:
  SBAppSingleInstance(std::unique_ptr<QLocalServer> server, Receiver receiver);

  void receive(const QStringList& arguments);

  std::unique_ptr<QLocalServer> server_;
  Receiver receiver_;
  QList<QStringList> held_;  // what arrived while there was no receiver
};
