#include "app/SBAppSingleStart.h"

#include "app/SBAppRunLock.h"
#include "app/SBAppSingleInstance.h"

#include <QDeadlineTimer>
#include <QThread>

namespace SBAppSingleStart {

Outcome settle(SBAppRunLock& lock, const QStringList& arguments, QString* reason) {
  constexpr unsigned long pollMilliseconds = 100;
  const QDeadlineTimer deadline(qint64(handOverPatienceSeconds * 1000));
  for (;;) {
    switch (lock.tryTake()) {
      case SBAppRunLock::State::held:
      case SBAppRunLock::State::unlocked:
        return Outcome::run;
      case SBAppRunLock::State::unavailable:
        if (reason) *reason = lock.reason();
        return Outcome::failed;
      case SBAppRunLock::State::heldByAnotherRun:
        break;
    }
    switch (SBAppSingleInstance::handOver(arguments, reason)) {
      case SBAppSingleInstance::HandOver::taken:
        return Outcome::handedOver;
      case SBAppSingleInstance::HandOver::failed:
        return Outcome::failed;
      case SBAppSingleInstance::HandOver::noProgram:
        break;
    }
    if (deadline.hasExpired()) return Outcome::alreadyRunning;
    QThread::msleep(pollMilliseconds);
  }
}

}  // namespace SBAppSingleStart
