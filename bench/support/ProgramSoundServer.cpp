/*
 * Starts the benchmark's own sound server, points this process at it through the environment, then
 * installs the program's device and output. Whichever check does not pass leaves its reason in
 * failure_.
 */
#include "bench/support/ProgramSoundServer.h"

#include "app/SBAppHostServices.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/QtAudioDevice.h"

#include <QFile>

namespace benchsupport {

double loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  // “0.52 0.58 0.59 1/467 12345” gives 0.52; 0 also stands for a file that cannot be opened.
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').front().toDouble() : 0;
}

ProgramSoundServer::ProgramSoundServer(const QString& folder) : server_(folder) {
  if (!server_.waitUntilListening()) {
    failure_ = "pulseaudio cannot start: " + server_.output().toStdString();
    return;
  }
  // Set before the device is installed, because the PulseAudio client library takes the server's
  // address from this variable.
  qputenv("PULSE_SERVER", server_.address().toUtf8());
  SBAppHostServices::installSoundDevice();
  SBAppHostServices::installSoundOutput();
  if (!std::dynamic_pointer_cast<platform::audio::QtAudioDevice>(
          platform::audio::AudioSession::sharedInstance().device()))
    failure_ = "the program did not take the sound server";
}

}  // namespace benchsupport
