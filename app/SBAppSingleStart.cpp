#include "app/SBAppSingleStart.h"

#include "app/SBAppRunLock.h"
#include "app/SBAppSingleInstance.h"

#include <QDeadlineTimer>
#include <QThread>

#include <optional>

namespace SBAppSingleStart {

namespace {
// How a hand-over to this user's running program ends the start; none when no
// program listens.
std::optional<Outcome> handOver(const QStringList& arguments, QString* reason) {
  switch (SBAppSingleInstance::handOver(arguments, reason)) {
    case SBAppSingleInstance::HandOver::taken:
      return Outcome::handedOver;
    case SBAppSingleInstance::HandOver::failed:
      return Outcome::failed;
    case SBAppSingleInstance::HandOver::noProgram:
      break;
  }
  return std::nullopt;
}
}  // namespace

Outcome settle(SBAppRunLock& lock, const QStringList& arguments, QString* reason) {
  constexpr unsigned long pollMilliseconds = 100;
  const QDeadlineTimer deadline(qint64(handOverPatienceSeconds * 1000));
  for (;;) {
    switch (lock.tryTake()) {
      case SBAppRunLock::State::held:
        return Outcome::run;
      case SBAppRunLock::State::unlocked:
        // No lock says whether a program runs, but one that listens does: the start
        // hands over to it rather than run beside it.
        return handOver(arguments, reason).value_or(Outcome::run);
      case SBAppRunLock::State::unavailable:
        if (reason) *reason = lock.reason();
        return Outcome::failed;
      case SBAppRunLock::State::heldByAnotherRun:
        break;
    }
    if (const auto outcome = handOver(arguments, reason)) return *outcome;
    if (deadline.hasExpired()) return Outcome::alreadyRunning;
    QThread::msleep(pollMilliseconds);
  }
}

}  // namespace SBAppSingleStart
