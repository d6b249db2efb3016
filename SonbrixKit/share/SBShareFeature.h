#pragma once

// Sharing's part of the program's wiring: the model a post's share action makes,
// the Instagram repost card its share sheet offers, and the service's post screen
// with its view model in the share dialog's flow.
// Installed once at start, on the main thread.
namespace SBShareFeature {
void install();
}
