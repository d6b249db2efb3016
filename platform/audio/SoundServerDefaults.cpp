#include "platform/audio/SoundServerDefaults.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace platform::audio {

namespace {
constexpr int answerWaitMs = 2000;
}  // namespace

QString soundServerDefaultInput() {
  QProcess control;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  control.setProcessEnvironment(environment);
  control.start(QStringLiteral("pactl"), {QStringLiteral("get-default-source")});
  if (!control.waitForFinished(answerWaitMs)) {
    control.kill();
    control.waitForFinished(answerWaitMs);
    return {};
  }
  if (control.exitStatus() != QProcess::NormalExit || control.exitCode() != 0) return {};
  return QString::fromUtf8(control.readAllStandardOutput()).trimmed();
}

}  // namespace platform::audio
