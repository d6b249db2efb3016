#pragma once

#include <QString>
#include <QStringList>

class SBAppRunLock;

// How a start becomes the program, or leaves the user's files to the run that is.
namespace SBAppSingleStart {

enum class Outcome {
  run,             // this start holds the lock, or none can be had and no program listens: it is the program
  handedOver,      // the running program took the arguments: the start ends
  alreadyRunning,  // another run holds the lock and takes no hand-over: the start ends, touching nothing
  failed,          // the lock or the hand-over failed, as `reason` says: the start ends
};

// How long a start waits at most for the running program's socket: a run that has
// just taken the lock listens moments later, even on a busy machine.
constexpr double handOverPatienceSeconds = 15;

// While another run holds `lock`, hands `arguments` to it, waiting (bounded) for its
// socket to listen, and takes the lock itself should that run end meanwhile. Where no
// lock can be had, hands them to a program that listens, without waiting for one.
Outcome settle(SBAppRunLock& lock, const QStringList& arguments, QString* reason);

}  // namespace SBAppSingleStart
