#pragma once

#include <QProcess>
#include <QString>

namespace testsupport {

// A PulseAudio server of the test's own, in `folder` (its runtime files and its own
// socket), with a silent sink and a 440 Hz sine as its only microphone. The test
// decides what to do when it cannot start (`waitUntilListening`); it stops with the object.
class PulseAudioServer {
 public:
  explicit PulseAudioServer(const QString& folder);
  ~PulseAudioServer();
  PulseAudioServer(const PulseAudioServer&) = delete;
  PulseAudioServer& operator=(const PulseAudioServer&) = delete;

  // Whether the server listens, waiting a bounded while for its socket.
  bool waitUntilListening();
  // What PULSE_SERVER names to reach it.
  QString address() const { return QStringLiteral("unix:") + socketPath(); }
  QString output() { return QString::fromLocal8Bit(process_.readAll()); }

 private:
  QString runtimePath() const { return folder_ + QStringLiteral("/pulse-runtime"); }
  QString socketPath() const { return folder_ + QStringLiteral("/pulse-native"); }

  QString folder_;
  QProcess process_;
};

}  // namespace testsupport
