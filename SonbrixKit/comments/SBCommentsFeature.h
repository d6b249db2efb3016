#pragma once

// What the comments folder gives the rest of the program: every post's comment
// thread (its caption row and count text in the feed), the comments screen a post's
// comment button opens, and the report screen and caption editor of a post's
// options. The application installs it once at start, after the people's, before
// any screen shows. Main thread.
namespace SBCommentsFeature {
void install();
}
