#pragma once

// What the feed folder gives the rest of the program: the link models the post
// model hands out, the screens of the post's cards, the users lists, the peeks of a
// post and of a hashtag, and a post's share action (its share sheet). The application installs it once at start, before
// any screen shows. Main thread.
namespace SBFeedFeature {
void install();
}
