#pragma once

#include <QProcess>
#include <QString>

#include <vector>

namespace testsupport {

// A PulseAudio server of the test's own, in `folder` (its runtime files and its own
// socket), with a silent sink and a 440 Hz sine as its only microphone, or with no
// microphone at all (its only source the sink's monitor, as a desktop without one
// has). The test decides what to do when it cannot start (`waitUntilListening`); it
// stops with the object.
class PulseAudioServer {
 public:
  enum class Microphone { Tone, None };
  explicit PulseAudioServer(const QString& folder, Microphone microphone = Microphone::Tone);
  ~PulseAudioServer();
  PulseAudioServer(const PulseAudioServer&) = delete;
  PulseAudioServer& operator=(const PulseAudioServer&) = delete;

  // Whether the server takes connections on its socket, waiting a bounded while.
  bool waitUntilListening();
  // What PULSE_SERVER names to reach it.
  QString address() const { return QStringLiteral("unix:") + socketPath(); }
  QString output() { return QString::fromLocal8Bit(process_.readAll()); }

  // Adds a further microphone, a sine of `frequency` named `name` (the first is "tone").
  bool addMicrophone(const QString& name, double frequency);
  // Makes `name` the server's default microphone, as the desktop's sound settings do.
  bool setDefaultMicrophone(const QString& name);

  // Records what the server's sink plays, as a listener beside the speaker would
  // hear it: mono at `sampleRate`, by the server's own recorder, into `file`.
  bool startRecordingOutput(const QString& file, double sampleRate = 48000);
  // Stops the recording and answers its samples.
  std::vector<float> stopRecordingOutput();

 private:
  // Runs the server's control program with `arguments`, a bounded while.
  bool control(const QStringList& arguments);
  void raiseMainThread();
  QString runtimePath() const { return folder_ + QStringLiteral("/pulse-runtime"); }
  QString socketPath() const { return folder_ + QStringLiteral("/pulse-native"); }

  QString folder_;
  QProcess process_;
  QProcess recorder_;
  QString recording_;
};

}  // namespace testsupport
