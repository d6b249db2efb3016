#pragma once

// Vine's part of the program's wiring: the share dialog's Vine flow signs in with
// the configured Vine session. Installed once at start, on the main thread.
namespace SBVineFeature {
void install();
}
