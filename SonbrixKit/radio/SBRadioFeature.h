#pragma once

#include <functional>
#include <memory>

class SBFeedViewModel;
class SBSonbrixRadioPlayer;

namespace platform::ui {
class ViewController;
}

// What the radio folder gives the rest of the program: the radio player of the
// process, which the social root hands its session model when it is created, and
// the "Add to Playlist" entry of a post's promote sheet, which puts the post first
// in the signed-in user's playlist, and its place among the desktop's media players
// on the session bus, and the user playlist pager that a view manager presents for a
// feed to be paged (nothing in the program asks for one yet). Until the radio screens
// drive it, the player starts each post once it is ready and pauses when it is told
// to stop. The application installs it once at start. It also makes the featured post
// list player over a feed, which no screen of the program opens yet. Main thread.
namespace SBRadioFeature {
void install();
// Made on first use, with its transport commands registered; lives until the process ends.
std::shared_ptr<SBSonbrixRadioPlayer> radioPlayer();
// Drops the player, so a test starts from a new one.
void resetRadioPlayer();
using FeaturedPostListPlayerScreen =
    std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<SBFeedViewModel> feed)>;
// The maker of the featured post list player; empty until `install`.
const FeaturedPostListPlayerScreen& featuredPostListPlayerScreen();
}  // namespace SBRadioFeature
