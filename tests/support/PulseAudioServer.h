#pragma once

#include <QProcess>
#include <QString>

#include <vector>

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

  // Whether the server takes connections on its socket, waiting a bounded while.
  bool waitUntilListening();
  // What PULSE_SERVER names to reach it.
  QString address() const { return QStringLiteral("unix:") + socketPath(); }
  QString output() { return QString::fromLocal8Bit(process_.readAll()); }

  // Records what the server's sink plays, as a listener beside the speaker would
  // hear it: mono at `sampleRate`, by the server's own recorder, into `file`.
  bool startRecordingOutput(const QString& file, double sampleRate = 48000);
  // Stops the recording and answers its samples.
  std::vector<float> stopRecordingOutput();

 private:
  void raiseMainThread();
  QString runtimePath() const { return folder_ + QStringLiteral("/pulse-runtime"); }
  QString socketPath() const { return folder_ + QStringLiteral("/pulse-native"); }

  QString folder_;
  QProcess process_;
  QProcess recorder_;
  QString recording_;
};

}  // namespace testsupport
