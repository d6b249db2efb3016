#pragma once

#include <memory>

class SBInstagram;

// Instagram's part of the program's wiring: when the configuration names Instagram
// ("instagramClientId", "instagramRedirectURI", "instagramAPIBaseURL",
// "instagramWebHost"), the client signs in on its web sign-in screen and the share
// dialog's Instagram flow shows the Instagram share screen; otherwise that flow says
// Instagram is unavailable. Installed once at start, on the main thread.
namespace SBInstagramFeature {
void install();
void install(const std::shared_ptr<SBInstagram>& client);
}  // namespace SBInstagramFeature
