#pragma once

// What the feed folder gives the rest of the program: the link models the post
// model hands out, the screens of the post's cards, the users lists, and the peeks
// of a post and of a hashtag. The application installs it once at start, before any
// screen shows. Main thread.
namespace SBFeedFeature {
void install();
}
