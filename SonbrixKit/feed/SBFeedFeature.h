#pragma once

// What the feed folder gives the rest of the program: the link models the post
// model hands out, and the screens of the post's cards. The application installs it
// once at start, before any screen shows. Main thread.
namespace SBFeedFeature {
void install();
}
