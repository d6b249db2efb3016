#pragma once

#include <memory>

class SBSessionModel;
class SBViewManager;
namespace platform::ui {
class ViewController;
}

// What the discover folder gives the rest of the program: the search and channel models
// the model factory hands out, the channels and partner-apps screens of the view
// managers, the Discover tab's screen and the partner-apps tab's. The application installs it once at start, after the
// people folder's, before any screen shows. Main thread.
namespace SBDiscoverFeature {
void install();

// The Discover tab's root screen over `sessionModel`, opening screens through
// `viewManager`: banners, trending hashtags, popular posts and the three searches.
std::shared_ptr<platform::ui::ViewController> makeDiscoverScreen(const std::shared_ptr<SBSessionModel>& sessionModel,
                                                                 const std::shared_ptr<SBViewManager>& viewManager);

// The partner apps as a tab's root screen, titled "Make" and reporting as "Apps".
std::shared_ptr<platform::ui::ViewController> makeAppsScreen(const std::shared_ptr<SBSessionModel>& sessionModel,
                                                             const std::shared_ptr<SBViewManager>& viewManager);
}  // namespace SBDiscoverFeature
