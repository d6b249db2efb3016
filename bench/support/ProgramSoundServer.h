#pragma once

#include "tests/support/PulseAudioServer.h"

#include <QString>

#include <string>

namespace benchsupport {

// The machine's load average over the last minute.
double loadAverage();

// A PulseAudio server of the benchmark's own in `folder`, with the program's sound
// device and the players' output on it as the program installs them at start. The
// sound system connects once per process: one per benchmark program.
class ProgramSoundServer {
 public:
  explicit ProgramSoundServer(const QString& folder);

  testsupport::PulseAudioServer& server() { return server_; }
  // Why the program's sound does not play on the server; empty when it does.
  const std::string& failure() const { return failure_; }

 private:
  testsupport::PulseAudioServer server_;
  std::string failure_;
};

}  // namespace benchsupport
