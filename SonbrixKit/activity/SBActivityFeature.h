#pragma once

#include <memory>

class SBActivitiyViewController;
class SBSessionModel;
class SBViewManager;

// What the activity folder gives the rest of the program: the join offer above a
// collaborative post and the request rows of feeds, installed once at start after
// the people folder, and the Activity tab's screen, which the social root makes.
// Main thread.
namespace SBActivityFeature {
void install();
// The Activity tab's screen over its three lists, opening on a push's segment when
// the program was started by one.
std::shared_ptr<SBActivitiyViewController> makeScreen(const std::shared_ptr<SBSessionModel>& sessionModel,
                                                      const std::shared_ptr<SBViewManager>& viewManager);
}  // namespace SBActivityFeature
