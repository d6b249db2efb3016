#pragma once

#include <functional>

class SBVocalyneProgressView;

// Shows or hides the loading overlay of a song screen over 0.2 s: shown from alpha 0
// and scale 0.9 to full, hidden the reverse and then hidden. Its ring spins while it
// shows: from the start of showing until it has gone. A request for the state the
// overlay is already in does nothing and never runs `completion`; otherwise
// `completion(finished)` runs when the animation is over. Main thread.
namespace SBSongProgressOverlay {

inline constexpr double animationSeconds = 0.2;

void show(SBVocalyneProgressView& overlay, bool show, std::function<void(bool finished)> completion = {});

}  // namespace SBSongProgressOverlay
