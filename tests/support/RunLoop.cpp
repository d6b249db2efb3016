#include "tests/support/RunLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace testsupport {

bool runLoopUntil(const std::function<bool()>& condition, double timeoutSeconds) {
  QDeadlineTimer deadline(static_cast<qint64>(timeoutSeconds * 1000));
  while (!condition()) {
    if (deadline.hasExpired()) {
      // What is pending by now still counts, however little time the loop was given.
      QCoreApplication::processEvents();
      return condition();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::usleep(200);
  }
  return true;
}

void runLoopFor(double seconds) {
  QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::usleep(200);
  }
  // However busy the machine, everything pending by the end is handled.
  QCoreApplication::processEvents();
}

}  // namespace testsupport
