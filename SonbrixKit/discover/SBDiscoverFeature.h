#pragma once

#include <memory>

class SBSessionModel;
class SBViewManager;
namespace platform::ui {
class ViewController;
}

// What the discover folder gives the rest of the program: the search models the model
// factory hands out and the Discover tab's screen. The application installs it once at start, after the
// people folder's, before any screen shows. Main thread.
namespace SBDiscoverFeature {
void install();

// The Discover tab's root screen over `sessionModel`, opening screens through
// `viewManager`: banners, trending hashtags, popular posts and the three searches.
std::shared_ptr<platform::ui::ViewController> makeDiscoverScreen(const std::shared_ptr<SBSessionModel>& sessionModel,
                                                                 const std::shared_ptr<SBViewManager>& viewManager);
}  // namespace SBDiscoverFeature
