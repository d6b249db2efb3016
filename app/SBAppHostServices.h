#pragma once

// The application's answers to what the studio asks of its host (SBHostServices):
// the screens, sources and switches of the folders wired above the studio. The
// program installs them once at start, before any screen shows; tests that drive
// the whole app install the same. Main thread.
namespace SBAppHostServices {
// Installs the sound device and the services (see below).
void install();
// The audio session's device: the system's sound hardware, or where no sound
// server lists any, a silent device that runs on the host's real-time clock.
void installSoundDevice();
// Players' sound output: the session's device, at the session's rate and buffer.
void installSoundOutput();
// The studio's hooks, the service session, the library's flags, features and
// delegates, and the desktop's mail client.
void installServices();
}  // namespace SBAppHostServices
