#pragma once

// What the people folder gives the rest of the program: the user model behind every
// post owner, collaborator and listed user, the user rows of the users lists and of a
// post's collaborators, the owner of a post, and the user's card. The application
// installs it once at start, after the feed's, before any screen shows. Main thread.
namespace SBPeopleFeature {
void install();
}
