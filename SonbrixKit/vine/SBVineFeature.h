#pragma once

#include <memory>

class SBVineSession;

// Vine's part of the program's wiring: the share dialog's Vine flow signs in on
// Vine's sign-in screen and shows the Vine post screen. Without a configured
// session the flow says Vine is unavailable. Installed once at start, on the main
// thread.
namespace SBVineFeature {
void install();
void install(const std::shared_ptr<SBVineSession>& session);
}  // namespace SBVineFeature
