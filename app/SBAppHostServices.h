#pragma once

// The application's answers to what the studio asks of its host (SBHostServices):
// the screens, sources and switches of the folders wired above the studio. The
// program installs them once at start, before any screen shows; tests that drive
// the whole app install the same. Main thread.
namespace SBAppHostServices {
void install();
}  // namespace SBAppHostServices
