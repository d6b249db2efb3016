#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

// Collects the messages logged while it lives, from any thread; one at a time.
class LogCapture {
 public:
  LogCapture() {
    QMutexLocker lock(&mutex());
    store().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
      QMutexLocker held(&mutex());
      store().append(message);
    });
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  static QStringList messages() {
    QMutexLocker lock(&mutex());
    return store();
  }
  // Whether a message holding `text` was logged.
  static bool logged(const QString& text) {
    QMutexLocker lock(&mutex());
    for (const QString& message : store()) {
      if (message.contains(text)) return true;
    }
    return false;
  }

 private:
  static QMutex& mutex() {
    static QMutex lock;
    return lock;
  }
  static QStringList& store() {
    static QStringList list;
    return list;
  }
  QtMessageHandler previous_;
};

}  // namespace testsupport
