#include "tests/support/PulseAudioServer.h"

#include "tests/support/RunLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <cstring>

#include <sched.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A desktop's sound server, and the listener's recorder, run in sessions of their own,
// never in the program's: the kernel shares the processor between sessions first, so
// busy threads of the program's own do not hold them back as they hold the program.
void startOwnSession(QProcess& process) {
  process.setChildProcessModifier([] { setsid(); });
}

}  // namespace

PulseAudioServer::PulseAudioServer(const QString& folder, Microphone microphone) : folder_(folder) {
  QDir().mkpath(runtimePath());
  startOwnSession(process_);
  startOwnSession(recorder_);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtimePath());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimePath());
  environment.insert(QStringLiteral("HOME"), folder);
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  // -n: no configuration file, only the modules named here; runs as root too.
  QStringList arguments{QStringLiteral("-n"),
                        QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socketPath()),
                        QStringLiteral("-L"),
                        QStringLiteral("module-null-sink sink_name=quiet")};
  if (microphone == Microphone::Tone)
    arguments << QStringLiteral("-L") << QStringLiteral("module-sine-source source_name=tone frequency=440");
  process_.start(QStringLiteral("pulseaudio"), arguments);
}

PulseAudioServer::~PulseAudioServer() {
  if (recorder_.state() != QProcess::NotRunning) stopRecordingOutput();
  process_.terminate();
  if (!process_.waitForFinished(5000)) process_.kill();
  process_.waitForFinished(5000);
}

bool PulseAudioServer::waitUntilListening() {
  if (!process_.waitForStarted(5000)) return false;
  // The socket's file shows before the server listens on it: a client that connects in
  // between is refused, and the sound system does not try again.
  const auto accepts = [&] {
    if (!QFileInfo::exists(socketPath())) return false;
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    return probe.waitForConnected(1000);
  };
  if (!runLoopUntil([&] { return process_.state() == QProcess::NotRunning || accepts(); }) ||
      process_.state() != QProcess::Running)
    return false;
  raiseMainThread();
  return true;
}

// Without shared memory every request for sound reaches a client through the server's
// main thread, which the server itself leaves at normal scheduling: on a busy machine it
// stops asking for tens of milliseconds, as a desktop's server, whose real-time threads
// ask the clients directly, does not. It is raised as those are, where that is granted,
// and so are the threads of the modules it goes on to load (reset on fork, they would
// lose even their raised nice value).
void PulseAudioServer::raiseMainThread() {
  sched_param priority{};
  priority.sched_priority = 5;
  sched_setscheduler(pid_t(process_.processId()), SCHED_RR, &priority);
}

bool PulseAudioServer::control(const QStringList& arguments) {
  QProcess pactl;
  pactl.setProcessChannelMode(QProcess::MergedChannels);
  pactl.start(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=") + address()} + arguments);
  if (!pactl.waitForFinished(10000)) {
    pactl.kill();
    pactl.waitForFinished(5000);
    return false;
  }
  return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

bool PulseAudioServer::addMicrophone(const QString& name, double frequency) {
  return control({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                  QStringLiteral("source_name=") + name, QStringLiteral("frequency=%1").arg(frequency)});
}

bool PulseAudioServer::setDefaultMicrophone(const QString& name) {
  return control({QStringLiteral("set-default-source"), name});
}

bool PulseAudioServer::startRecordingOutput(const QString& file, double sampleRate) {
  recording_ = file;
  recorder_.setStandardOutputFile(file);
  recorder_.setStandardErrorFile(QProcess::nullDevice());
  // Small fragments, so that stopping the recorder loses next to nothing of its end.
  recorder_.start(
      QStringLiteral("parec"),
      {QStringLiteral("--server=") + address(), QStringLiteral("--device=quiet.monitor"),
       QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
       QStringLiteral("--rate=%1").arg(sampleRate), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
  return recorder_.waitForStarted(5000);
}

std::vector<float> PulseAudioServer::stopRecordingOutput() {
  recorder_.terminate();
  if (!recorder_.waitForFinished(5000)) recorder_.kill();
  recorder_.waitForFinished(5000);
  QFile file(recording_);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
  std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
  return samples;
}

}  // namespace testsupport
